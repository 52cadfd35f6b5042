# Every target does its own set-up, so each works on a fresh Debian machine.
.PHONY: test test-default test-asan bootstrap build bench demo clean

bootstrap:
	bash scripts/bootstrap.sh

build: bootstrap
	cmake --preset default
	cmake --build --preset default

test: bootstrap
	python3 scripts/check-layers.py
	cmake --preset default
	cmake --build --preset default
	ctest --preset default
	cmake --preset asan
	cmake --build --preset asan
	ctest --preset asan
	bash scripts/tsan.sh
	FUZZ_SECONDS=30 bash scripts/fuzz.sh

demo: bootstrap
	cmake --preset default
	cmake --build --preset default --target kelm-client kelm-devserver kelm-pack demo_app demo_scripts_hot_v2
	bash scripts/run-demo.sh

bench: bootstrap
	bash scripts/bench-ratios

clean:
	rm -rf build
