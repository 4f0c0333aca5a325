BUILD ?= build
JOBS  ?= $(shell nproc)

.PHONY: all setup configure build test run clean

all: build

setup:
	@scripts/setup

configure: setup
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

run: build
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  $(BUILD)/brimstack; \
	else \
	  echo "No display found: rendering the screens to shots/ instead."; \
	  $(BUILD)/brimstack --shots shots; \
	fi

clean:
	@rm -rf $(BUILD)
