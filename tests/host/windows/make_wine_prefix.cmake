# cmake -D WINE=... -D SETTINGS=NAME=VALUE;... -D STAMP=... -P make_wine_prefix.cmake
# Makes Wine's prefix once, quietly, and says what went wrong only when it fails.
foreach(setting IN LISTS SETTINGS)
    string(REGEX MATCH "^([^=]+)=(.*)$" ignored "${setting}")
    set(ENV{${CMAKE_MATCH_1}} "${CMAKE_MATCH_2}")
endforeach()
execute_process(COMMAND ${WINE} wineboot --init
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "Wine could not make its prefix ($ENV{WINEPREFIX}):\n${output}")
endif()
file(TOUCH ${STAMP})
