# Every target does its own set-up, so each works on a fresh Debian machine.
.PHONY: test test-default test-asan bootstrap build bench demo clean

bootstrap:
	bash scripts/bootstrap.sh

build: bootstrap
	cmake --preset default
	cmake --build --preset default

test: bootstrap
	cmake --preset default
	cmake --build --preset default
	ctest --preset default
	cmake --preset asan
	cmake --build --preset asan
	ctest --preset asan
	FUZZ_SECONDS=30 bash scripts/fuzz.sh

demo: bootstrap
	cmake --preset default
	cmake --build --preset default --target kelm-client demo_app
	rm -rf build/demo-data
	./build/default/kelm-client --app build/default/demo/app --data build/demo-data --seconds 60

bench: bootstrap
	bash scripts/bench-ratios

clean:
	rm -rf build
