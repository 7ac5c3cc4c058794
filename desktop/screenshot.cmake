# Draws a picture of the board for the software centres with the game itself:
#   cmake -DPROGRAM=<spider> -DOUT=<png> -DSIZE=<WxH> -DSEED=<n> -DPLAYER=<scratch folder> -P screenshot.cmake
# The first start of a player shows how to play over the board, so a second start, which
# resumes the same deal, draws the picture.
foreach(var PROGRAM OUT SIZE SEED PLAYER)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "screenshot.cmake needs -D${var}=...")
  endif()
endforeach()
file(REMOVE_RECURSE "${PLAYER}")
foreach(run first second)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
            --unset=SPIDER_PACKAGED_DATA --unset=SPIDER_DATA_DIR --unset=SPIDER_CONTENT_URL --unset=SPIDER_REMOTE_CONFIG_URL
            "${PROGRAM}" --data-dir "${PLAYER}" --size "${SIZE}" --seed "${SEED}" --screenshot "${OUT}"
    RESULT_VARIABLE status
    ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} --screenshot ${OUT} (${run} start) failed (${status}): ${err}")
  endif()
endforeach()
file(REMOVE_RECURSE "${PLAYER}")
