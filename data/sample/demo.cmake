# Demo key files rep/autodemo1.rep to rep/autodemo4.rep, written by demowriter from their text forms.
foreach(n 1 2 3 4)
  set(demo_source ${CMAKE_CURRENT_SOURCE_DIR}/demo/autodemo${n}.txt)
  set(demo_output ${Q7_GAME_DIR}/rep/autodemo${n}.rep)
  add_custom_command(OUTPUT ${demo_output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${Q7_GAME_DIR}/rep
    COMMAND demowriter ${demo_source} ${demo_output}
    DEPENDS demowriter ${demo_source}
    COMMENT "Demo rep/autodemo${n}.rep")
  list(APPEND Q7_SAMPLE_OUTPUTS ${demo_output})
endforeach()
