# Shared build rules of the project.

set(Q7_GAME_LIBRARIES "" CACHE INTERNAL "")

# Flags of every target the project compiles.
function(q7_common_flags target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror -ffp-contract=off)
  # GCC 12 reports overlapping copies inside libstdc++'s own std::string concatenation in optimised
  # builds (a false alarm of that compiler version).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()

# Game and settings-tool code: texts are Shift-JIS bytes. clang has no CP932 execution character set; its
# builds (the fuzz preset) keep UTF-8 literals.
function(q7_game_flags target)
  q7_common_flags(${target})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -finput-charset=UTF-8 -fexec-charset=CP932)
  endif()
endfunction()

# q7_library(target folder libs...): a static library of every .cpp below the folder but main.cpp,
# or an interface library while the folder has none; it links plat and the given libraries.
function(q7_library target folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC plat Boost::headers Threads::Threads ${ARGN})
    q7_game_flags(${target})
    q7_check_coverage(${target})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE plat Boost::headers Threads::Threads ${ARGN})
  endif()
endfunction()

# A library of the game program.
function(q7_game_library target folder)
  q7_library(${target} ${folder})
  set(Q7_GAME_LIBRARIES ${Q7_GAME_LIBRARIES} ${target} CACHE INTERNAL "")
endfunction()

# The subsystems call one another; static libraries may depend on each other in a cycle.
function(q7_link_game_libraries)
  add_library(q7game INTERFACE)
  foreach(lib ${Q7_GAME_LIBRARIES})
    target_link_libraries(q7game INTERFACE ${lib})
    get_target_property(type ${lib} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
      # The linker sees the cycle often enough to resolve a call chain through every subsystem.
      list(LENGTH Q7_GAME_LIBRARIES count)
      set_target_properties(${lib} PROPERTIES LINK_INTERFACE_MULTIPLICITY ${count})
      foreach(other ${Q7_GAME_LIBRARIES})
        if(NOT other STREQUAL lib)
          target_link_libraries(${lib} PUBLIC ${other})
        endif()
      endforeach()
    endif()
  endforeach()
endfunction()

# Under the fuzz build, fails the build of a library whose objects carry no fuzzer coverage.
function(q7_check_coverage target)
  if(Q7_BUILD_FUZZ)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -DFILE=$<TARGET_FILE:${target}> -DNM=${CMAKE_NM} -P ${PROJECT_SOURCE_DIR}/cmake/CheckCoverage.cmake
      VERBATIM)
  endif()
endfunction()
