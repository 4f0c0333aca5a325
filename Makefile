BUILD     ?= build
RUN_BUILD ?= build-run
JOBS      ?= $(shell nproc)
# Tests at once. Many mostly wait (on a display, a child process, a deadline), so CI runs
# more of them than it has cores (.ci/run).
TEST_JOBS ?= $(JOBS)

SANITIZE_BUILD ?= build-sanitize
TSAN_BUILD     ?= build-tsan
FUZZ_BUILD     ?= build-fuzz
FUZZ_SECONDS   ?= 60
FUZZ_TARGETS   := admin_request appcast appimage_payload brew_json desktop_entry dev_tools dpkg_database exif history ini_json \
                  jpeg_frame picture picture_reader png_text portal_permissions proc_sys property_list squashfs_structure tool_output \
                  trash_info version_order x_authority

.PHONY: all setup configure build test test-sanitize test-tsan fuzz run clean

all: build

setup:
	@scripts/setup

# Warnings are errors when testing (and so in CI), never for a user's `make run`: the two
# build in folders of their own, so switching between them rebuilds nothing. moc is given
# the build's job count as its parallelism (CMake 3.25 reads any number as one moc process).
configure_in = cmake -S . -B $(1) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRIMSTACK_WERROR=$(2) \
  -DCMAKE_AUTOGEN_PARALLEL=$(JOBS) $(CONFIGURE_FLAGS) >/dev/null

configure: setup
	@$(call configure_in,$(BUILD),ON)

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# The include layers (the table is scripts/include-layers), the file reads (only through
# the platform's bounded read), then every test. Both checks read the build as well: what
# the compiler includes in it, and what its objects reference.
test: build
	@BUILD=$(BUILD) JOBS=$(JOBS) scripts/check-includes
	@BUILD=$(BUILD) scripts/check-file-reads
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(TEST_JOBS)

# The core library's tests and the screens' tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, in a build folder of their own; any report stops the test that made it.
test-sanitize: setup
	@cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRIMSTACK_SANITIZE=ON \
	  -DCMAKE_AUTOGEN_PARALLEL=$(JOBS) >/dev/null
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	@cd $(SANITIZE_BUILD) && QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1 \
	  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitize/leaks.supp:print_suppressions=0 \
	  ctest --output-on-failure -j $(TEST_JOBS)

# The core tests of the code that works on several threads, under ThreadSanitizer, in a
# build folder of their own; a race report fails the test that made it. Qt itself is not
# instrumented: tests/sanitize/races.supp names what TSan cannot see it synchronise.
test-tsan: setup
	@cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRIMSTACK_TSAN=ON \
	  -DCMAKE_AUTOGEN_PARALLEL=$(JOBS) >/dev/null
	@cmake --build $(TSAN_BUILD) -j $(JOBS)
	@cd $(TSAN_BUILD) && QT_QPA_PLATFORM=offscreen \
	  TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$(CURDIR)/tests/sanitize/races.supp \
	  ctest --output-on-failure -j $(TEST_JOBS)

# Each fuzz target for FUZZ_SECONDS seconds, from its seed corpus and the inputs that
# once crashed it (by hand, not in CI). libFuzzer stops at a folder that does not exist,
# so only those there are passed; a target that fails does not keep the next from
# running, and the run fails at the end, naming them.
fuzz: setup
	@cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DBRIMSTACK_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(addprefix fuzz_,$(FUZZ_TARGETS))
	@failed=""; for target in $(FUZZ_TARGETS); do \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$target; \
	  inputs=$(FUZZ_BUILD)/corpus/$$target; \
	  for folder in tests/fuzz/corpus/$$target tests/fuzz/regressions/$$target; do \
	    if [ -d $$folder ]; then inputs="$$inputs $$folder"; fi; \
	  done; \
	  echo "== fuzz_$$target"; \
	  $(FUZZ_BUILD)/tests/fuzz/fuzz_$$target -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=2048 \
	    $$inputs || failed="$$failed $$target"; \
	done; \
	if [ -n "$$failed" ]; then echo "fuzz targets that failed:$$failed"; exit 1; fi

# Only the application: the tests are built by `make test`.
run: setup
	@$(call configure_in,$(RUN_BUILD),OFF)
	@cmake --build $(RUN_BUILD) -j $(JOBS) --target brimstack
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  $(RUN_BUILD)/brimstack; \
	else \
	  echo "No display found: rendering the screens to shots/ instead."; \
	  $(RUN_BUILD)/brimstack --shots shots; \
	fi

clean:
	@rm -rf $(BUILD) $(RUN_BUILD) $(SANITIZE_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD)
