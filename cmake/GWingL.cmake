# Helpers shared by every folder's CMakeLists.txt.

# Sources of a folder: every .cpp directly in it (new files are picked up at the next build).
function(gwingl_sources out dir)
  file(GLOB found CONFIGURE_DEPENDS "${dir}/*.cpp")
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Engine code (Core/ and Src/) sees only Win32/ and the C++ library, and never calls the host's
# own file, time, environment or random functions: EngineRules.h turns such calls into errors.
function(gwingl_engine_target target)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/Win32)
  target_compile_options(${target} PRIVATE -include ${PROJECT_SOURCE_DIR}/Core/EngineRules.h)
endfunction()

# Test code (test programs and their support libraries) is built without optimisation: it is
# most of what there is to compile, and runs briefly; the engine and the layer keep theirs.
function(gwingl_test_code target)
  target_compile_options(${target} PRIVATE -O0 -g)
endfunction()

# A GoogleTest program made of every .cpp in a test folder, registered with ctest:
#   gwingl_test(<name> <folder> [THREADS] <libraries>...)
# THREADS marks a program whose code starts threads: its tests get the ctest label "threads",
# and the target threaded_tests builds it, for the ThreadSanitizer stage of scripts/test.
function(gwingl_test name dir)
  set(libs ${ARGN})
  list(FIND libs THREADS threads_at)
  set(labels "")
  if(NOT threads_at EQUAL -1)
    list(REMOVE_AT libs ${threads_at})
    set(labels LABELS threads)
    add_dependencies(threaded_tests ${name})
  endif()
  gwingl_sources(srcs ${dir})
  add_executable(${name} ${srcs})
  gwingl_test_code(${name})
  target_link_libraries(${name} PRIVATE ${libs} GTest::gtest GTest::gtest_main Threads::Threads)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/Win32
                             ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE GWINGL_BUILD_DIR="${PROJECT_BINARY_DIR}"
                             GWINGL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300 ${labels})
endfunction()

# A libFuzzer target: fuzz_<name> from <Name>Fuzz.cpp in the calling folder (SpriteBankFuzz.cpp
# gives fuzz_sprite_bank), linked with the given libraries.
function(gwingl_fuzz source)
  get_filename_component(stem ${source} NAME_WE)
  string(REGEX REPLACE "Fuzz$" "" stem ${stem})
  string(REGEX REPLACE "([a-z0-9])([A-Z])" "\\1_\\2" stem ${stem})
  string(TOLOWER ${stem} stem)
  set(name fuzz_${stem})
  add_executable(${name} ${source})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/Win32
                             ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/fuzz)
  target_link_libraries(${name} PRIVATE ${ARGN})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  add_dependencies(fuzzers ${name})
endfunction()
