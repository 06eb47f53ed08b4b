# Stage timelines stage01.stg to stage06.stg, assembled by stageasm from their text forms in stages/.
foreach(n 01 02 03 04 05 06)
  set(source ${CMAKE_CURRENT_SOURCE_DIR}/stages/stage${n}.txt)
  add_custom_command(OUTPUT ${Q7_GAME_DIR}/stage${n}.stg
    COMMAND stageasm asm ${source} ${Q7_GAME_DIR}/stage${n}.stg
    DEPENDS stageasm ${source}
    COMMENT "Stage timeline stage${n}.stg")
  list(APPEND Q7_SAMPLE_OUTPUTS ${Q7_GAME_DIR}/stage${n}.stg)
endforeach()
