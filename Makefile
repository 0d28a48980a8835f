# Thin shortcuts over scripts/ (which install what is missing and call CMake).
.PHONY: run test bench clean
run:
	bash scripts/run
test:
	bash scripts/test
bench:
	bash scripts/bench
clean:
	rm -rf build out
