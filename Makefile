# The two commands a newcomer needs: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all configure run test test-sanitized bench clean

all: configure
	cmake --build $(BUILD) -j $(JOBS)

configure:
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD)

run: all
	$(BUILD)/bin/quorvel

test: all
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The whole suite again, built with AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitized:
	@test -f build-sanitized/CMakeCache.txt || cmake -S . -B build-sanitized -DQUORVEL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
	cmake --build build-sanitized -j $(JOBS)
	cd build-sanitized && ctest --output-on-failure -j $(JOBS)

# The benchmark table: a Release build of its own, with sources it makes
# itself; never part of `make test`. Needs libvterm-dev.
bench:
	@test -f build-bench/CMakeCache.txt || cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DQUORVEL_BENCH=ON -DBUILD_TESTING=OFF
	cmake --build build-bench -j $(JOBS) --target quorvel_bench
	build-bench/bin/quorvel_bench build-bench/bin build-bench/bench-data

clean:
	rm -rf $(BUILD) build-sanitized
