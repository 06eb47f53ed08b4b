# The sound archives "sound.dat" and "sound2.dat": short tones, noise bursts and a looping tune made
# with ffmpeg's generators, written by warwriter.
find_program(Q7_FFMPEG ffmpeg REQUIRED)
set(q7_sound_dir ${CMAKE_CURRENT_BINARY_DIR}/sound)
file(MAKE_DIRECTORY ${q7_sound_dir})
set(q7_sound_clips "")

# q7_sound_clip(file source codec args...): one clip from an ffmpeg source filter, 22050 Hz mono.
function(q7_sound_clip file source)
  add_custom_command(OUTPUT ${q7_sound_dir}/${file}
    COMMAND ${Q7_FFMPEG} -nostdin -loglevel error -y -f lavfi -i ${source} -ac 1 -ar 22050 ${ARGN}
            ${q7_sound_dir}/${file}
    COMMENT "Sound clip ${file}"
    VERBATIM)
  set(q7_sound_clips ${q7_sound_clips} ${q7_sound_dir}/${file} PARENT_SCOPE)
endfunction()

set(q7_pcm -c:a pcm_s16le)
set(q7_adpcm -c:a adpcm_ms -block_size 512)
set(q7_vorbis -c:a libvorbis -q:a 1)
q7_sound_clip(shot.wav "sine=frequency=1760:sample_rate=22050:duration=0.06" ${q7_pcm})
q7_sound_clip(cursor.wav "sine=frequency=880:sample_rate=22050:duration=0.08" ${q7_pcm})
q7_sound_clip(decide.wav "sine=frequency=660:sample_rate=22050:duration=0.2" -af "afade=t=out:st=0.1:d=0.1" ${q7_pcm})
q7_sound_clip(gauge.wav "aevalsrc=0.4*sin(2*PI*t*(880+1760*t)):s=22050:d=0.3" ${q7_pcm})
q7_sound_clip(voice.wav "aevalsrc=0.4*sin(2*PI*t*(300+200*sin(2*PI*6*t))):s=22050:d=0.4" ${q7_pcm})
q7_sound_clip(extend.wav "aevalsrc=0.3*sin(2*PI*t*(660+330*floor(t*10))):s=22050:d=0.3" ${q7_pcm})
q7_sound_clip(hit.wav "anoisesrc=color=white:sample_rate=22050:amplitude=0.3:duration=0.08" ${q7_adpcm})
q7_sound_clip(noise.wav "anoisesrc=color=pink:sample_rate=22050:amplitude=0.4:duration=0.3"
              -af "afade=t=out:st=0.1:d=0.2" ${q7_adpcm})
q7_sound_clip(boom.wav "anoisesrc=color=brown:sample_rate=22050:amplitude=0.6:duration=0.6"
              -af "afade=t=out:st=0.1:d=0.5" ${q7_adpcm})
# Four seconds of steps through a minor arpeggio; the music loops from 1 s to its end.
q7_sound_clip(music.ogg
  "aevalsrc=0.25*sin(2*PI*t*220*pow(2\\,floor(mod(t*4\\,4))*3/12))+0.1*sin(2*PI*t*110):s=22050:d=4" ${q7_vorbis})
q7_sound_clip(jingle.ogg "aevalsrc=0.3*sin(2*PI*t*440*pow(2\\,floor(t*6)*4/12)):s=22050:d=1.5" ${q7_vorbis})

file(WRITE ${q7_sound_dir}/sound.txt [[
# index  codec  file  [loopStart loopEnd loopCount]
0-9     pcm  shot.wav
10      pcm  decide.wav
11      pcm  cursor.wav
12-13   acm  noise.wav
14      acm  hit.wav
15      pcm  gauge.wav
16-22   acm  noise.wav
23-29   ogg  music.ogg  22050 88200 -1
30      ogg  jingle.ogg
31-41   ogg  music.ogg  22050 88200 -1
42-65   pcm  voice.wav
66-85   acm  boom.wav
]])
file(WRITE ${q7_sound_dir}/sound2.txt [[
0-2     pcm  extend.wav
]])

foreach(archive sound sound2)
  add_custom_command(OUTPUT ${Q7_GAME_DIR}/${archive}.dat
    COMMAND warwriter ${Q7_GAME_DIR}/${archive}.dat ${q7_sound_dir}/${archive}.txt
    DEPENDS warwriter ${q7_sound_clips} ${q7_sound_dir}/${archive}.txt
    COMMENT "Sound archive ${archive}.dat"
    VERBATIM)
  list(APPEND Q7_SAMPLE_OUTPUTS ${Q7_GAME_DIR}/${archive}.dat)
endforeach()
