# The pictures and rect files of every scene, drawn by samplepics, and the X-file meshes with their
# palette pictures, made by samplemeshes.
set(q7_picture_names
  arisa0 arisa0_bo chrsel_g chse_ari chse_sora chse_the chse_yun end_arisa end_sora end_theta end_yunna
  f00_wisp f01_val f02_dry lensf0 s_clear0 s_clear1 sora0 sora0_bo st6_tlk_b2 stsel_1 stsel_2 stsel_g
  stx_tlk_a stx_tlk_s stx_tlk_t stx_tlk_y system00 title00 title01 yun0_bo yunna0)
set(q7_rect_names
  arisa0 arisa0_bo chrsel_g chse_sora end_kyotu f00_wisp f01_val f02_dry lensf0 s_clear0 s_clear1 sora0
  sora0_bo st1_bo0 st1_titl stsel_1 stsel_g stx_tlk_b stx_tlk_s system00 title00 title01 yun0_bo yunna0)
foreach(n 1 2 3 4 5 6)
  list(APPEND q7_picture_names st${n}_bo0 st${n}_ene0 st${n}_titl st${n}_tlk_b)
  list(APPEND q7_rect_names st${n}_ene0)
endforeach()
set(q7_pictures "")
foreach(name ${q7_picture_names})
  list(APPEND q7_pictures ${Q7_GAME_DIR}/${name}.png)
endforeach()
foreach(name ${q7_rect_names})
  list(APPEND q7_pictures ${Q7_GAME_DIR}/${name}.rct)
endforeach()
add_custom_command(
  OUTPUT ${q7_pictures}
  COMMAND samplepics ${Q7_GAME_DIR}
  DEPENDS samplepics
  COMMENT "Sample pictures and rect files")
list(APPEND Q7_SAMPLE_OUTPUTS ${q7_pictures})

set(q7_meshes "")
foreach(name chsel_x0 chsel_x1 stsel_x0 stsel_x1 Lensflare00 Lensflare01 moon0 manawood st1_glb0 st1_glb1
             st1_glb2 st2_city st2_glb0 st2_glb1 st2_glb2 st2_glb3 st3_glb0 st3_glb1 st3_glb2 st3_glb3
             st4_glb0 st4_glb1 st5_bg1 st5_glb0 st6_daiza st6_glb0)
  list(APPEND q7_meshes ${Q7_GAME_DIR}/${name}.x ${Q7_GAME_DIR}/${name}.png)
endforeach()
add_custom_command(
  OUTPUT ${q7_meshes}
  COMMAND samplemeshes ${Q7_GAME_DIR}
  DEPENDS samplemeshes
  COMMENT "Sample meshes")
list(APPEND Q7_SAMPLE_OUTPUTS ${q7_meshes})
