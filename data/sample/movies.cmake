# Movies of the sample data set: short MPEG-1 clips made by ffmpeg into the game folder's mov/.
# The opening is a 640 x 480 test picture with a tone; the previews are silent 192 x 144 clips of
# one colour each.
find_program(FFMPEG_PROGRAM ffmpeg REQUIRED)
file(MAKE_DIRECTORY ${Q7_GAME_DIR}/mov)

# q7_sample_movie(name picture-source [sound-source]): lavfi sources.
function(q7_sample_movie name source)
  set(out ${Q7_GAME_DIR}/mov/${name}.mpg)
  set(sound "")
  if(ARGC GREATER 2)
    set(sound -f lavfi -i ${ARGV2} -c:a mp2 -b:a 128k)
  endif()
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${FFMPEG_PROGRAM} -v error -y -f lavfi -i ${source} ${sound} -c:v mpeg1video -b:v 600k -f mpeg ${out}
    COMMENT "Sample movie mov/${name}.mpg")
  list(APPEND Q7_SAMPLE_OUTPUTS ${out})
  set(Q7_SAMPLE_OUTPUTS ${Q7_SAMPLE_OUTPUTS} PARENT_SCOPE)
endfunction()

q7_sample_movie(op "testsrc=size=640x480:rate=25:duration=3" "sine=frequency=440:duration=3")
set(preview_colours red green blue yellow cyan magenta orange purple white gray olive navy teal maroon)
set(preview_names cs_sora cs_yunna cs_arisa cs_theta cs_wow cs_val cs_dri cs_f3
                  st1_prev st2_prev st3_prev st4_prev st5_prev st6_prev)
foreach(name colour IN ZIP_LISTS preview_names preview_colours)
  q7_sample_movie(${name} "color=c=${colour}:s=192x144:r=25:d=2")
endforeach()
