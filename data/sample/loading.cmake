# The loading picture and its rectangle list, made by the loadingpic tool.
add_custom_command(
  OUTPUT ${Q7_GAME_DIR}/loading.png ${Q7_GAME_DIR}/loading.rct
  COMMAND loadingpic ${Q7_GAME_DIR}
  DEPENDS loadingpic
  COMMENT "Sample loading picture")
list(APPEND Q7_SAMPLE_OUTPUTS ${Q7_GAME_DIR}/loading.png ${Q7_GAME_DIR}/loading.rct)
