# SPDX-License-Identifier: MIT
# The scripted terminal, shared by the unit tests, the line fuzzer and the paste
# benchmark: included by each, defined once. It needs no GoogleTest, so that the
# fuzzer's build, which has none, can link it.
include_guard(GLOBAL)
add_library(goblins_test_terminal STATIC ${CMAKE_CURRENT_LIST_DIR}/scripted_terminal.cpp)
target_include_directories(goblins_test_terminal PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(goblins_test_terminal PUBLIC goblins_core)
