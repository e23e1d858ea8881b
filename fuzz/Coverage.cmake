# Fuzzer coverage for the whole build. Clang 14 fails ("Cannot represent a difference across
# sections") when it adds coverage to coroutines under AddressSanitizer, so the sources that
# define coroutines are left out of the coverage; they still run with the sanitizers.
file(GLOB_RECURSE BUGARENA_FUZZ_SCAN CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/engine/*.cpp ${PROJECT_SOURCE_DIR}/core/*.cpp ${PROJECT_SOURCE_DIR}/network/*.cpp
  ${PROJECT_SOURCE_DIR}/battle/*.cpp ${PROJECT_SOURCE_DIR}/weapons/*.cpp ${PROJECT_SOURCE_DIR}/bots/*.cpp
  ${PROJECT_SOURCE_DIR}/frontend/*.cpp ${PROJECT_SOURCE_DIR}/app/*.cpp ${PROJECT_SOURCE_DIR}/server/*.cpp)
set(ignored "")
foreach(source ${BUGARENA_FUZZ_SCAN})
  file(STRINGS ${source} uses REGEX "co_await|co_return|co_yield" LIMIT_COUNT 1)
  if(uses)
    # Matched by suffix: a compiler cache may hand the compiler a relative path.
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${source})
    string(APPEND ignored "src:*${relative}\n")
  endif()
endforeach()
set(BUGARENA_FUZZ_IGNORELIST ${CMAKE_BINARY_DIR}/fuzz-coverage-ignore.txt)
file(WRITE ${BUGARENA_FUZZ_IGNORELIST} "${ignored}")
add_compile_options(-fsanitize=fuzzer-no-link -fsanitize-coverage-ignorelist=${BUGARENA_FUZZ_IGNORELIST})
