// What both converters share: the runner, which takes a program from its
// command line to its status; the session (its start, the three
// questions, the existence check, the name rule, the two files, its end);
// the source read as lines, the quote rule, the include file written as
// lines by the include file's grammar, and the banner. A run is: open,
// read lines, quote, write lines, finish.
#pragma once

#include "converter/texts.h"

#include "converter/banner.h"
#include "converter/command_line.h"
#include "converter/include_grammar.h"
#include "converter/include_writer.h"
#include "converter/quote_rule.h"
#include "converter/runner.h"
#include "converter/session.h"
#include "converter/source_reader.h"
