# SPDX-License-Identifier: MIT
# The changelog's dates as seconds since 1970, which date the Windows zip: leap days,
# centuries and zones east and west. Run with cmake -P.
include(${CMAKE_CURRENT_LIST_DIR}/../../packaging/windows/epoch.cmake)
set(cases
  "Thu, 01 Jan 1970 00:00:00 +0000=0"
  "Tue, 29 Feb 2000 12:00:00 +0000=951825600"
  "Fri, 18 Dec 2026 16:45:23 +0100=1797608723"
  "Mon, 01 Mar 2100 00:00:00 -0230=4107551400"
  "Sun, 31 Dec 2034 23:59:59 +1400=2051171999")
set(failed FALSE)
foreach(case IN LISTS cases)
  string(REPLACE "=" ";" parts "${case}")
  list(GET parts 0 date)
  list(GET parts 1 expected)
  goblins_epoch_of("${date}" epoch)
  if(NOT epoch STREQUAL expected)
    message(SEND_ERROR "${date}: ${epoch}, not ${expected}")
  endif()
endforeach()
