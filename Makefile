# Short commands for a fresh machine: `make run` converts the bundled sample,
# `make test` installs what is missing, builds with sanitizers and runs every test.
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
RELEASE := build/release
TESTBUILD := build/test
TSANBUILD := build/tsan
SAMPLE_OUT ?= out

.PHONY: all deps release run test test-address test-thread format format-check install bench clean

all: release

deps:
	@scripts/install-deps

release: deps
	@cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(RELEASE) -j $(JOBS)

run: release
	@mkdir -p $(SAMPLE_OUT)
	@$(RELEASE)/brelvix -i samples/sample.bmp -o "$(abspath $(SAMPLE_OUT))"; \
	 status=$$?; [ $$status -eq 0 ] && echo "PCX written to $(abspath $(SAMPLE_OUT))/sample.pcx"; exit $$status

test: deps test-thread test-address

test-address:
	@cmake -S . -B $(TESTBUILD) -DCMAKE_BUILD_TYPE=Debug -DBRELVIX_TESTS=ON -DBRELVIX_SANITIZE=address >/dev/null
	@cmake --build $(TESTBUILD) -j $(JOBS)
	@cd $(TESTBUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

test-thread:
	@cmake -S . -B $(TSANBUILD) -DCMAKE_BUILD_TYPE=Debug -DBRELVIX_TESTS=ON -DBRELVIX_UI=OFF -DBRELVIX_SANITIZE=thread >/dev/null
	@cmake --build $(TSANBUILD) -j $(JOBS) --target unit_engine unit_platform
	@cd $(TSANBUILD) && ctest --output-on-failure -R 'Worker|Rescale|ThreadSet' --timeout 600

# Every C and C++ file below src/ and tests/ as .clang-format lays it out.
FORMAT_FILES = $(shell git ls-files 'src/*.cpp' 'src/*.h' 'src/*.c' 'tests/*.cpp' 'tests/*.h' 'tests/*.c')

format: deps
	@clang-format -i $(FORMAT_FILES)

format-check: deps
	@clang-format --dry-run --Werror $(FORMAT_FILES)

install: release
	@cmake --install $(RELEASE) --prefix $(PREFIX)

bench: release
	@bench/run

clean:
	@rm -rf build
