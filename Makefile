# make        installs what is missing, builds dist/glossmill-{iii,vc,sa}.asi, dist/glossmill and
#             dist/glossmill.exe (only those: the tests are built by make test)
# make dist   the same, then the release archive dist/glossmill-VERSION.zip
# make test   installs what is missing, builds every tier and runs all tests (one ctest summary)
# make bench  builds and runs the benchmarks (the CSV load in a 32-bit build with the plug-ins'
#             options; glossmill.exe's output to a character device under wine64)
# make fuzz SECONDS=N  runs every fuzz target for N seconds
SECONDS ?= 60
JOBS ?= $(shell nproc)
TIERS := native asan windows sim dist pe fuzz

.PHONY: all deps native-tool windows-tool dist test bench fuzz clean $(addprefix tier-,$(TIERS))

all: deps
	@$(MAKE) --no-print-directory tier-dist native-tool windows-tool
	@mkdir -p dist
	cp build/dist/glossmill-iii.asi build/dist/glossmill-vc.asi build/dist/glossmill-sa.asi dist/
	cp build/native/glossmill dist/glossmill
	cp build/windows/glossmill.exe dist/glossmill.exe
	@echo "built: dist/glossmill-iii.asi dist/glossmill-vc.asi dist/glossmill-sa.asi dist/glossmill dist/glossmill.exe"

# The release archive: the plug-ins, glossmill.exe, README.txt, the translators' guide, the licence.
dist: all
	@bash scripts/make-dist.sh build dist

# The tool alone, for Linux and for Windows, without the tests of the native and windows tiers.
native-tool:
	@cmake --preset native >/dev/null
	@cmake --build --preset native --target glossmill -j $(JOBS)

windows-tool:
	@cmake --preset windows >/dev/null
	@cmake --build --preset windows --target glossmill -j $(JOBS)

deps:
	@bash scripts/install-deps.sh

$(addprefix tier-,$(TIERS)): tier-%:
	@cmake --preset $* >/dev/null
	@cmake --build --preset $* -j $(JOBS)

test: deps
	@$(MAKE) --no-print-directory $(addprefix tier-,$(TIERS))
	cd build/native && ctest -j $(JOBS) --output-on-failure --timeout 900

# The CSV loads (bench/shipped) run in a 32-bit build with the plug-ins' options. Where the system
# runs no 32-bit program natively, that build is only checked under qemu-i386 (an emulator's times
# measure nothing), and the same programs built for x86-64 with the same options and scan kinds
# are timed.
SHIPPED_BENCHES := bench_shipped_csv_load bench_shipped_csv_utf8_load
bench: deps tier-native
	@cmake --build --preset native --target benchmarks -j $(JOBS)
	@for b in build/native/bench_*; do echo "== $$b"; $$b --benchmark_min_time=0.2 --benchmark_color=false || exit 1; done
	@cmake --preset shipped-bench >/dev/null
	@cmake --build --preset shipped-bench -j $(JOBS)
	@if build/shipped-bench/bench_shipped_csv_load --probe 2>/dev/null; then \
	  for b in $(SHIPPED_BENCHES); do echo "== build/shipped-bench/$$b"; build/shipped-bench/$$b || exit 1; done; \
	else \
	  echo "(this system runs no 32-bit program: the 32-bit build is checked under qemu-i386, and timed as a 64-bit build)"; \
	  for b in $(SHIPPED_BENCHES); do echo "== qemu-i386 build/shipped-bench/$$b --check"; qemu-i386 build/shipped-bench/$$b --check || exit 1; done; \
	  cmake --preset shipped-bench-64 >/dev/null && cmake --build --preset shipped-bench-64 -j $(JOBS) || exit 1; \
	  for b in $(SHIPPED_BENCHES); do echo "== build/shipped-bench-64/$$b"; build/shipped-bench-64/$$b || exit 1; done; \
	fi
	@$(MAKE) --no-print-directory windows-tool
	@echo "== bench/windows_output.sh"
	@bash bench/windows_output.sh build/native/glossmill build/windows/glossmill.exe

fuzz: deps tier-fuzz
	@for f in build/fuzz/fuzz_*; do bash fuzz/run.sh $$f $(SECONDS) || exit 1; done

clean:
	rm -rf build dist
