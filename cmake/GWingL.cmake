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

# A GoogleTest program made of every .cpp in a test folder, registered with ctest.
function(gwingl_test name dir)
  gwingl_sources(srcs ${dir})
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main Threads::Threads)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/Win32
                             ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE GWINGL_BUILD_DIR="${PROJECT_BINARY_DIR}"
                             GWINGL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
