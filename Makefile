# The two commands of the README: `make run` and `make test`. Both install missing packages first.
# `make install PREFIX=... [DESTDIR=...]` and `make package` (the .deb) build the same tree.
# `make fuzz SECONDS=N` builds the fuzz targets with clang and libFuzzer in FUZZ_BUILD and runs each.
# `make soak [LEVELS=N] [SAN_LEVELS=N]`: the autopilot plays N level runs in one process, in this build and in the
# sanitizer build (its own folder, $(ASAN_BUILD)); memory must stay flat, no sanitizer report.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
ARGS ?=
PREFIX ?= /usr/local
FUZZ_BUILD ?= build-fuzz
SECONDS ?= 60
FUZZ_PARALLEL ?= 2
LEVELS ?= 100
SAN_LEVELS ?= $(LEVELS)
ASAN_BUILD ?= build-asan

.PHONY: run test deps build bench clean install package fuzz soak asan-build asan-test

deps:
	@scripts/setup-deps

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j$(JOBS)

run: build
	./$(BUILD)/src/app/fareway $(ARGS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS)

bench: build
	@for b in $(BUILD)/bench/*/bench_*; do [ -x "$$b" ] && echo "== $$b" && "$$b"; done

# The sanitizer tree (ASan, UBSan, the leak check with the GL driver's suppressions), at -O1: -O0
# makes the runs many times slower. CI runs its suites but the end-to-end one; the soak its program.
asan-build: deps
	@cmake -S . -B $(ASAN_BUILD) -DFAREWAY_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" \
	  "-DCMAKE_C_FLAGS_DEBUG=-O1 -g1" -DFAREWAY_BENCH=OFF -DFAREWAY_SKIP_SUITES=test_app >/dev/null
	@cmake --build $(ASAN_BUILD) -j$(JOBS)

asan-test: asan-build
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j$(JOBS)

soak: build asan-build
	scripts/soak --bin $(BUILD)/src/app/fareway --levels $(LEVELS)
	scripts/soak --bin $(ASAN_BUILD)/src/app/fareway --levels $(SAN_LEVELS) --sanitized

install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

package: build
	cd $(BUILD) && cpack -G DEB
	@ls $(BUILD)/fareway_*_amd64.deb

clean:
	rm -rf $(BUILD)

fuzz:
	@scripts/setup-deps --fuzz
	@cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DFAREWAY_FUZZ=ON -DFAREWAY_TESTS=OFF -DFAREWAY_BENCH=OFF >/dev/null
	@cmake --build $(FUZZ_BUILD) -j$(JOBS) --target fuzz_settings fuzz_localization fuzz_script fuzz_options
	@scripts/run-fuzz $(FUZZ_BUILD) $(SECONDS) $(FUZZ_PARALLEL)
