# The fuzzing tree (scripts/fuzz, scripts/test): clang only, since gcc's
# sanitizer runtime cannot be mixed into a libFuzzer binary. Everything is
# compiled for coverage without libFuzzer's main; the targets in fuzz/ link it.
option(LUMORA_FUZZ "Build the libFuzzer targets (clang)" OFF)
if(LUMORA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "LUMORA_FUZZ needs clang: configure with CC=clang CXX=clang++")
  endif()
  # Pointer overflow stays recoverable so that fuzz/ubsan.supp can name the
  # one known report inside the system's RapidJSON (arithmetic on the null
  # base of an empty internal stack); UBSAN_OPTIONS halt_on_error makes every
  # other report fatal.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                      -fsanitize-recover=pointer-overflow -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  enable_testing()
endif()
