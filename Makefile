# The two set-up commands: `make run` and `make test`. Both install what is missing first.
BUILD   ?= build
ASAN    ?= build-asan
TSAN    ?= build-tsan
FUZZ    ?= build-fuzz
BENCH   ?= build-release
CMAKE_GEN := -G Ninja
# Jobs of the builds made with CMake's default generator (Unix Makefiles), which builds one at a time
# unless told.
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 45
FUZZ_LONG_SECONDS ?= 600
FUZZ_CORPUS_SECONDS ?= 120
SOAK_SECONDS ?= 600

.PHONY: all deps configure build run package test test-main test-package test-asan test-tsan test-fuzz bench fuzz fuzz-corpus soak format translations

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_BENCH=OFF

build: configure
	@cmake --build $(BUILD)

# Only the program and its providers: the tests are built by `make test`.
run: configure
	@cmake --build $(BUILD) --target vantrel
	$(BUILD)/bin/vantrel --driver sim

# The Debian package (CPack) of the program, the device providers, the desktop files, the udev rule and
# the manual page, written to $(BUILD)/vantrel_VERSION_ARCH.deb.
package: build
	@cd $(BUILD) && cpack -G DEB

# Every test: the normal build, the package installed into a scratch root, the AddressSanitizer +
# UndefinedBehaviorSanitizer build, the reader thread under ThreadSanitizer and a short run of every fuzz
# target.
test: test-main test-package test-asan test-tsan test-fuzz

test-main: build
	cd $(BUILD) && ctest --output-on-failure -j2

test-package: build
	@scripts/test-package $(BUILD)

# Built with CMake's default generator, so that the tests show it builds and tests the whole project
# (a tree configured before keeps the generator it was made with).
test-asan: deps
	@cmake -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=Debug -DVANTREL_SANITIZE=ON -DVANTREL_BENCH=OFF
	@cmake --build $(ASAN) --parallel $(JOBS)
	# Every test once. tests/lsan.supp names the one allocation of QtCore's that a test process may end
	# with (the record of a thread Qt started itself); the whole stacks let the suppression see it.
	cd $(ASAN) && ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0 \
		LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
		UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j2 -LE slow

test-tsan: deps
	@cmake -S . -B $(TSAN) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_TSAN=ON -DVANTREL_GUI=OFF -DVANTREL_BENCH=OFF
	@cmake --build $(TSAN)
	cd $(TSAN) && TSAN_OPTIONS=halt_on_error=1 ctest --output-on-failure -j2 -LE slow

# Each fuzz target for FUZZ_SECONDS (CI), or for FUZZ_LONG_SECONDS with `make fuzz`.
test-fuzz: deps
	@scripts/run-fuzz $(FUZZ) $(FUZZ_SECONDS)

fuzz: deps
	@scripts/run-fuzz $(FUZZ) $(FUZZ_LONG_SECONDS)

# Fuzzes each target for FUZZ_CORPUS_SECONDS and merges what reaches new code into tests/fuzz/corpus/,
# whose inputs every test build replays; commit the new files.
fuzz-corpus: deps
	@scripts/run-fuzz --grow $(FUZZ) $(FUZZ_CORPUS_SECONDS)

bench: deps
	@cmake -S . -B $(BENCH) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DVANTREL_TESTS=OFF
	@cmake --build $(BENCH)
	@status=0; for b in $$(find $(BENCH)/bench -maxdepth 1 -type f -executable -name 'bench_*' | sort); do \
		echo "== $$b"; QT_QPA_PLATFORM=offscreen $$b || status=1; done; exit $$status

# The program on the simulated box under a flood of words for SOAK_SECONDS.
soak: build
	@scripts/soak $(SOAK_SECONDS) $(BUILD)

# Collects new and changed texts into translations/vantrel_en.ts and lists those without English.
translations: deps
	@scripts/update-translations

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i
