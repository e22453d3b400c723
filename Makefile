# The two commands a newcomer needs: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
PROGRAMS = quorvel quorvel2 quorview

.PHONY: all configure run test test-sanitized install install-strip uninstall deb bench fuzz \
	windows test-windows clean

# $(call configure,FOLDER,CMAKE OPTIONS): configures FOLDER the first time,
# and again whenever something it went without (GoogleTest, libpng,
# clang's libFuzzer) has been installed since: the configure leaves
# FOLDER/appeared.sh to tell.
define configure
	@if [ ! -f $(1)/CMakeCache.txt ]; then cmake -S . -B $(1) $(2); \
	elif [ -f $(1)/appeared.sh ] && sh $(1)/appeared.sh; then cmake -S . -B $(1); fi
endef

# `make` alone: the three programs, in $(BUILD)/bin.
all: configure
	cmake --build $(BUILD) -j $(JOBS) --target $(PROGRAMS)

configure:
	$(call configure,$(BUILD))

# What quorvel needs and nothing more; the tests are built by `make test`.
run: configure
	cmake --build $(BUILD) -j $(JOBS) --target quorvel
	$(BUILD)/bin/quorvel

# Everything, then every test; the tests that cannot run on this machine
# are counted as skipped, and listed at the end with their reasons.
test: configure
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	@tests/skipped.sh $(BUILD)/Testing/Temporary/LastTest.log

# The three programs into PREFIX/bin and their man pages into
# PREFIX/share/man/man1, under DESTDIR when it is given; only the programs
# are built for it. What was installed is listed in a file of this build's
# own for that place (DESTDIR and PREFIX), which `make uninstall` with the
# same DESTDIR and PREFIX reads: another install elsewhere leaves it alone.
# install-strip installs the programs without their symbols.
install_place = $(if $(DESTDIR),$(abspath $(DESTDIR)))$(PREFIX)
install_list = $(BUILD)/installed/$(subst /,%,$(subst %,%%,$(install_place))).txt

install: configure
	cmake --build $(BUILD) -j $(JOBS) --target $(PROGRAMS)
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)" $(INSTALL_OPTIONS)
	@mkdir -p $(BUILD)/installed
	@sed 's|^|$(if $(DESTDIR),$(abspath $(DESTDIR)))|' $(BUILD)/install_manifest.txt > "$(install_list)"

install-strip:
	$(MAKE) install INSTALL_OPTIONS=--strip

uninstall:
	@test -f "$(install_list)" || \
		{ echo "make uninstall: nothing was installed into $(install_place) from $(BUILD) (no $(install_list))" >&2; exit 1; }
	@while IFS= read -r file || [ -n "$$file" ]; do echo "rm -f $$file"; rm -f "$$file" || exit 1; done < "$(install_list)"
	@rm -f "$(install_list)"

# A Debian binary package of the three programs and their pages, built
# with debhelper from debian/, dynamically linked, in a copy of the tracked
# files (all the files, outside a git checkout) under build-deb/, so that this tree stays as it is: the package
# and lintian's report land in build-deb/. Needs debhelper, dpkg-dev and
# lintian.
deb:
	rm -rf build-deb && mkdir -p build-deb/quorvel
	if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then \
		git ls-files -z | xargs -0 sh -c 'for f; do [ -e "$$f" ] && printf "%s\0" "$$f"; done' sh | \
			tar --null -T - -cf - | tar -xf - -C build-deb/quorvel; \
	else \
		tar --exclude='./build*' --exclude=./.git -cf - . | tar -xf - -C build-deb/quorvel; \
	fi
	cd build-deb/quorvel && dpkg-buildpackage -b -us -uc -j$(JOBS)
	lintian --fail-on error --tag-display-limit 0 build-deb/*.changes | tee build-deb/lintian.txt
	@! grep -E 'statically-linked-binary|embedded-library' build-deb/lintian.txt
	@ls build-deb/*.deb

# The whole suite again, built with AddressSanitizer and UndefinedBehaviorSanitizer.
# A sanitizer's finding ends a program with status 86, which no program uses,
# so an end-to-end test that expects status 1 cannot mistake one for it.
test-sanitized:
	$(call configure,build-sanitized,-DQUORVEL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
	cmake --build build-sanitized -j $(JOBS)
	cd build-sanitized && ASAN_OPTIONS=exitcode=86 UBSAN_OPTIONS=exitcode=86:print_stacktrace=1 \
		ctest --output-on-failure -j $(JOBS)
	@tests/skipped.sh build-sanitized/Testing/Temporary/LastTest.log

# The benchmark table: a Release build of its own, with sources it makes
# itself; never part of `make test`. Needs libvterm-dev.
bench:
	@test -f build-bench/CMakeCache.txt || cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DQUORVEL_BENCH=ON -DBUILD_TESTING=OFF
	cmake --build build-bench -j $(JOBS) --target quorvel_bench
	build-bench/bin/quorvel_bench build-bench/bin build-bench/bench-data

# Each fuzz target for FUZZ_SECONDS (60 unless given), built with clang and
# libFuzzer in a folder of its own; what reaches new code is kept in
# build-fuzz/found, never in the corpus under tests/fuzz/corpus. Needs clang
# and libclang-rt-14-dev.
fuzz:
	@test -f build-fuzz/CMakeCache.txt || cmake -S tests/fuzz/project -B build-fuzz -DCMAKE_CXX_COMPILER=clang++
	cmake --build build-fuzz -j $(JOBS)
	tests/fuzz/run_fuzzers.sh build-fuzz/bin $(or $(FUZZ_SECONDS),60) build-fuzz/found

# The three programs for Windows, cross-built with mingw-w64 (Debian's
# mingw-w64 package) and linked statically: build-windows/bin/quorvel.exe,
# quorvel2.exe and quorview.exe. No tests in that build. quorview.exe's
# --png needs libpng, which cmake/mingw-libpng.sh fetches as Debian's
# source and builds into build-windows/deps once; when it cannot (no
# network, no deb-src entry, no libz-mingw-w64-dev) it says why, and
# quorview.exe is built without --png, trying again on the next run. The
# last line says which, and why.
windows:
	cmake/mingw-libpng.sh build-windows/deps
	@test -f build-windows/CMakeCache.txt || cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
	cmake --build build-windows -j $(JOBS) --target $(PROGRAMS)
	@status=$$(head -n 1 build-windows/deps/status 2>/dev/null); \
	if [ "$$status" = ready ]; then echo "make windows: build-windows/bin holds quorvel.exe, quorvel2.exe and quorview.exe (with --png)"; \
	else echo "make windows: quorview.exe is built WITHOUT --png: $${status:-cmake/mingw-libpng.sh left no build-windows/deps/status}"; fi

# The Windows programs under wine (Debian's wine and wine64 packages), each
# against the Linux build's: through pipes and in the argument mode, then
# typed on wine's console in tmux panes. Not part of `make test`: ctest
# builds for Linux alone.
test-windows: all windows
	tests/windows/run.sh $(BUILD)/bin build-windows/bin build-windows/test-scratch
	tests/windows/console.sh $(BUILD)/bin build-windows/bin build-windows/test-scratch

clean:
	rm -rf $(BUILD) build-sanitized build-bench build-fuzz build-windows build-deb
