# Character data of the scenes, assembled by charasm from their text forms in chars/. The stages'
# data are the shared part (players, familiars, gems, enemies) followed by the stage's own part.
set(q7_chars_dir ${CMAKE_CURRENT_SOURCE_DIR}/chars)
foreach(name title cselect sselect ending)
  add_custom_command(OUTPUT ${Q7_GAME_DIR}/${name}.bin
    COMMAND charasm asm ${q7_chars_dir}/${name}.txt ${Q7_GAME_DIR}/${name}.bin
    DEPENDS charasm ${q7_chars_dir}/${name}.txt
    COMMENT "Character data ${name}.bin")
  list(APPEND Q7_SAMPLE_OUTPUTS ${Q7_GAME_DIR}/${name}.bin)
endforeach()
set(q7_stage_chars_dir ${CMAKE_CURRENT_BINARY_DIR}/chars)
file(MAKE_DIRECTORY ${q7_stage_chars_dir})
foreach(n 01 02 03 04 05 06)
  set(joined ${q7_stage_chars_dir}/stage${n}.txt)
  add_custom_command(OUTPUT ${Q7_GAME_DIR}/stage${n}.bin
    COMMAND ${CMAKE_COMMAND} -E cat ${q7_chars_dir}/stage_common.txt ${q7_chars_dir}/stage${n}.txt > ${joined}
    COMMAND charasm asm ${joined} ${Q7_GAME_DIR}/stage${n}.bin
    DEPENDS charasm ${q7_chars_dir}/stage_common.txt ${q7_chars_dir}/stage${n}.txt
    COMMENT "Character data stage${n}.bin")
  list(APPEND Q7_SAMPLE_OUTPUTS ${Q7_GAME_DIR}/stage${n}.bin)
endforeach()
