// What both converters share, in the order a run uses it: the session (its
// start, the three questions, the existence check, the name rule, its
// end), the source read as lines, the quote rule, the include file written
// as lines, and the banner. A run is: open, read lines, quote, write lines,
// finish.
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
