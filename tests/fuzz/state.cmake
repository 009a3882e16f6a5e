# The host-state fuzzer: the whole library, JUCE's modules with it, compiled with clang under
# AddressSanitizer and UndefinedBehaviorSanitizer with libFuzzer's coverage, one target that
# restores arbitrary states into a real processor and one that reads arbitrary web replies.
# Configured on its own by tests/fuzz/run.sh (-DTESSIVOX_FUZZ=ON); nothing else of the project
# is built in that folder.
set(_fuzz_sanitizers -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
target_compile_options(Tessivox PRIVATE ${_fuzz_sanitizers} -fsanitize=fuzzer-no-link)
target_link_options(Tessivox INTERFACE ${_fuzz_sanitizers})

add_executable(state_fuzzer ${CMAKE_CURRENT_LIST_DIR}/StateFuzzer.cpp)
target_link_libraries(state_fuzzer PRIVATE TessivoxLib)
target_compile_options(state_fuzzer PRIVATE ${_fuzz_sanitizers} -fsanitize=fuzzer)
target_link_options(state_fuzzer PRIVATE -fsanitize=fuzzer)

# The web service's replies through the safe JSON reader and what consumes them (the sign-in's
# account readers, the server list's replacement), on the same library.
add_executable(json_fuzzer ${CMAKE_CURRENT_LIST_DIR}/JsonFuzzer.cpp)
target_link_libraries(json_fuzzer PRIVATE TessivoxLib)
target_compile_options(json_fuzzer PRIVATE ${_fuzz_sanitizers} -fsanitize=fuzzer)
target_link_options(json_fuzzer PRIVATE -fsanitize=fuzzer)
