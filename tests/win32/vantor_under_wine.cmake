# Runs the same vantor commands on the same corpus with the native build and
# with vantor.exe and the DLLs under Wine, and requires the same results:
# every output file byte for byte, and each command's exit status, standard
# output and standard error (read with Windows line ends made POSIX ones, and
# every backslash, a path separator on Windows, read as a slash on both).
#   cmake -DWORK=... -DWRITE_CORPUS=... -DSAMPLES_DIR=... -DNATIVE_VANTOR=...
#         -DWINDOWS_VANTOR=... -DWINE=... -DWINEPREFIX=... -P vantor_under_wine.cmake
cmake_policy(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/skip_without.cmake)
vantor_skip_without(${WINE} ${WINDOWS_VANTOR})

file(REMOVE_RECURSE ${WORK})
foreach(side native windows)
  file(MAKE_DIRECTORY ${WORK}/${side}/results ${WORK}/${side}/stdout)
endforeach()
file(MAKE_DIRECTORY ${WORK}/corpus)
execute_process(COMMAND ${WRITE_CORPUS} ${WORK}/corpus RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "write_corpus failed")
endif()

# The bundled samples, and their members as the native build extracts them,
# so that the wildcard commands below know what a pattern gives.
file(MAKE_DIRECTORY ${WORK}/samples)
file(COPY ${SAMPLES_DIR}/sample.pak ${SAMPLES_DIR}/plain.pak DESTINATION ${WORK}/samples)
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=VANTOR_PLUGIN_DIR ${NATIVE_VANTOR}
  extract sample.pak -o members -q WORKING_DIRECTORY ${WORK}/samples RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the native vantor could not extract sample.pak")
endif()

# Paths are relative, so that both builds print the same names.
set(c ../corpus)
set(s ../samples)
file(GLOB corpus LIST_DIRECTORIES false RELATIVE ${WORK} ${WORK}/corpus/*)
list(SORT corpus)
list(TRANSFORM corpus PREPEND ../)
set(pictures ${corpus})
list(FILTER pictures INCLUDE REGEX "\\.lf[g2]$")
set(eleven)
foreach(n RANGE 10 20)
  list(APPEND eleven ${c}/loose/FILE${n}.BIN)
endforeach()

# The commands, in the order they run: each may read what an earlier one
# wrote. vantor(ARG...) gives both builds the same arguments;
# vantor_forms(NATIVE ARG... WINDOWS ARG...) gives each its own, where
# vantor.exe is to do what a POSIX shell does for the native build (a
# wildcard is given to vantor.exe as typed, to the native build expanded).
# An argument <FILE feeds FILE to standard input. Where the arguments hold
# "-o -", standard output is a picture or a member, kept as bytes.
set(nativeCommands "")
set(windowsCommands "")
macro(vantor)
  string(JOIN "|" vantor_line ${ARGN})
  list(APPEND nativeCommands "${vantor_line}")
  list(APPEND windowsCommands "${vantor_line}")
endmacro()
macro(vantor_forms)
  cmake_parse_arguments(vantor_forms "" "" "NATIVE;WINDOWS" ${ARGN})
  string(JOIN "|" vantor_line ${vantor_forms_NATIVE})
  list(APPEND nativeCommands "${vantor_line}")
  string(JOIN "|" vantor_line ${vantor_forms_WINDOWS})
  list(APPEND windowsCommands "${vantor_line}")
endmacro()

# What a pattern gives vantor.exe: the corpus files it matches ignoring
# case, in the byte order of their upper-cased names, as vantor.exe expands
# it. The native build is given that list, as a shell would give it.
function(expanded variable pattern)
  expanded_in(result corpus ${pattern})
  set(${variable} ${result} PARENT_SCOPE)
endfunction()
function(expanded_in variable folder pattern)
  string(TOUPPER "${pattern}" upper)
  string(REPLACE "." "\\." regex "${upper}")
  string(REPLACE "*" ".*" regex "${regex}")
  string(REPLACE "?" "." regex "${regex}")
  file(GLOB names LIST_DIRECTORIES false RELATIVE ${WORK}/${folder} ${WORK}/${folder}/*)
  set(keyed "")
  foreach(name IN LISTS names)
    string(TOUPPER "${name}" key)
    if(key MATCHES "^${regex}$")
      list(APPEND keyed "${key}/${name}")
    endif()
  endforeach()
  list(SORT keyed)
  list(TRANSFORM keyed REPLACE "^[^/]*/" "../${folder}/")
  set(${variable} ${keyed} PARENT_SCOPE)
endfunction()

# Describing: every file of the corpus, pictures, archives and the rest.
vantor(info ${corpus})
vantor(info --json ${corpus})
vantor(list ${c}/scrambled.pak)
vantor(list --json ${c}/scrambled.pak)
vantor(list --json ${c}/plain.pak)
vantor(list ${c}/cases.pak)
vantor(list ${c}/names.pak)
vantor(list --json ${c}/names.pak)
vantor(list ${c}/unsafe.pak)
vantor(list ${c}/bad-directory.pak)
vantor(list --keep-going ${c}/bad-directory.pak)
vantor(list ${c}/rows.lfg)

# Extracting: as stored and as BMP, chosen members and patterns, to
# standard output, in parallel, and damaged archives.
vantor(extract ${c}/scrambled.pak -o out/scrambled-by-file)
vantor(extract ${c}/scrambled.pak -o out/scrambled-by-memory --bmp)
vantor(extract ${c}/plain.pak -o out/plain-by-file)
vantor(extract ${c}/plain.pak -o out/plain-by-memory --bmp)
vantor(extract ${c}/scrambled.pak --bmp -o out/scrambled-one-job -j 1)
vantor(extract ${c}/scrambled.pak --bmp -o out/scrambled-three-jobs -j 3 -q)
vantor(extract ${c}/scrambled.pak PADDED.LF2 NOTES.TXT -o out/named)
vantor(extract ${c}/scrambled.pak notes.txt ?OWS.LFG -o out/any-case)
vantor(extract ${c}/scrambled.pak *.lf? -o out/pattern --bmp)
vantor(extract ${c}/scrambled.pak *.LF2 -o out/pattern-lf2)
vantor(extract ${c}/scrambled.pak *.GIF -o out/no-match)
vantor(extract ${c}/scrambled.pak ROWZ.LFG -o out/near-miss)
vantor(extract ${c}/scrambled.pak NOTHING.BIN -o out/missing)
# Names that differ in case only go to standard output: a folder that
# ignores case, as Windows folders do, takes one of them under another name.
vantor(extract ${c}/cases.pak abcde.bin -o -)
vantor(extract ${c}/cases.pak ABCDE.BIN -o -)
vantor(extract ${c}/cases.pak other.BIN -o -)
vantor(extract ${c}/cases.pak Abcde.bin -o out/cases-ambiguous)
vantor(extract ${c}/scrambled.pak NOTES.TXT -o -)
vantor(extract ${c}/scrambled.pak EMPTY.DAT -o -)
vantor(extract ${c}/plain.pak picture.lf2 --bmp -o -)
# Member names in Shift JIS are file names in the system's code page on
# Windows and raw bytes natively, so these members go to standard output.
vantor(extract ${c}/names.pak *.TXT -o -)
vantor(extract ${c}/names.pak BAD?.BIN -o -)
vantor(extract ${c}/names.pak PLAIN.BIN -o -)
vantor(extract ${c}/unsafe.pak -o out/unsafe)
vantor(extract ${c}/unsafe.pak -o out/unsafe --bmp --force)
vantor(list ${c}/devices.pak)
vantor(extract ${c}/devices.pak -o out/devices)
vantor(extract ${c}/devices.pak --bmp -o out/devices-bmp)
vantor(extract ${c}/devices.pak CON.TXT -o out/devices-con)
vantor(extract ${c}/devices.pak con.txt -o -)
vantor(extract ${c}/cut-member.pak -o out/cut-member)
vantor(extract ${c}/bad-directory.pak -o out/bad-directory)
vantor(extract ${c}/bad-directory.pak -o out/bad-directory-kept --keep-going --bmp)
vantor(extract ${c}/plain.pak -o out/plain-by-file)
vantor(extract ${c}/plain.pak -o out/plain-by-file --force -q)
vantor(extract ${c}/plain.pak picture.lfg -o out/beside)

# Converting to BMP: format by option or by name, into a folder, beside the
# picture, from standard input, to standard output, and refusals.
vantor(convert ${pictures} --format bmp -o out/bmp)
vantor(convert ${c}/rows.lfg --format bmp -o out/bmp)
vantor(convert ${c}/rows.lfg --format BMP -o out/bmp -f -q)
vantor(convert ${c}/rows.lfg -o out/rows.bmp)
vantor(convert ${c}/columns.lfg -o out/columns.bmp)
vantor(convert ${c}/padded.lf2 ${c}/unpadded.lf2 --format Bmp -o out/new/deeper -j 2)
vantor(convert ${c}/padded.lf2 --format bmp -o out/unnamed)
vantor(convert out/beside/picture.lfg --format bmp)
vantor(convert - --format bmp -o out/from-stdin.bmp <${c}/columns.lfg)
vantor(convert ${c}/unpadded.lf2 --format bmp -o -)
vantor(convert ${c}/columns-edited.lfg -o out/columns-edited.bmp)
vantor(convert ${c}/nudged-padded.lf2 -o out/nudged-padded.bmp)
vantor(convert ${c}/padded.lf2 -o out/padded.bmp)
vantor(convert ${c}/truncated.lfg --format bmp -o out/truncated.bmp)
vantor(convert ${c}/loose/README --format bmp -o out/readme.bmp)
vantor(convert ${c}/missing.lfg --format bmp)
vantor(convert ${c}/folder --format bmp -o out/folder.bmp)
vantor(convert ${c}/rows.lfg -o out/back.lfg)
vantor(convert ${c}/rows.lfg ${c}/columns.lfg -o out/both.bmp)

# Encoding from BMP: position and scan order by option, the format by name
# or option, --like an original (exact colours, and --nearest), refusals.
vantor(encode out/rows.bmp -o out/enc-ROWS.LFG --left 8 --top 3)
vantor(encode out/columns.bmp -o out/enc-COLUMNS.LFG --left 8 --top 3 --scan columns)
vantor(encode out/columns.bmp -o out/enc-columns-fast.lfg --fast -q)
vantor(encode out/padded.bmp -o out/enc-PADDED.LF2 --left 5 --top 9)
vantor(encode out/rows.bmp -o out/enc-rows-as.lf2 --format lf2)
vantor(encode out/rows.bmp -o out/enc-ROWS.LFG)
vantor(encode out/rows.bmp -o out/enc-ROWS.LFG -f --top 0)
vantor(encode out/columns-edited.bmp --like ${c}/columns.lfg -o out/enc-edited.lfg)
vantor(encode out/nudged-padded.bmp --like ${c}/padded.lf2 -o out/enc-nudged.lf2)
vantor(encode out/nudged-padded.bmp --like ${c}/padded.lf2 --nearest -o out/enc-nudged.lf2)
vantor(encode out/columns.bmp --like ${c}/rows.lfg -o out/enc-unlike.lfg)
vantor(encode out/rows.bmp -o out/enc-x.lfg --format lf2)
vantor(encode out/rows.bmp -o out/enc-x.gif)
vantor(encode out/rows.bmp -o out/enc-x.lfg --nearest)
vantor(encode out/rows.bmp -o out/enc-x.lfg --scan diagonal)
vantor(encode ${c}/missing.bmp -o out/enc-x.lfg)
vantor(encode ${c}/folder -o out/enc-x.lfg)
vantor(info --json out/enc-ROWS.LFG out/enc-COLUMNS.LFG out/enc-PADDED.LF2
       out/enc-rows-as.lf2 out/enc-edited.lfg out/enc-nudged.lf2)

# Packing: both layouts, a given key, like an original (from its folder and
# from files in another order), and what each refuses.
vantor(pack --plain ${c}/rows.lfg ${c}/padded.lf2 ${c}/plain.pak -o out/packed.pak)
vantor(pack ${eleven} -o out/scrambled.pak)
vantor(pack ${eleven} -o out/keyed.pak --key 00112233445566778899AA -q)
vantor(pack --plain ${c}/loose/FILE10.BIN ${c}/loose/FILE11.BIN ${c}/loose/README -o out/p.pak)
vantor(list --json out/scrambled.pak)
vantor(info --json out/keyed.pak out/packed.pak out/p.pak)
vantor(extract out/p.pak -o out/p-back)
vantor(extract out/scrambled.pak -o out/scrambled-back -q)
vantor(pack --like out/scrambled.pak out/scrambled-back -o out/scrambled-like.pak)
vantor(pack --like ${c}/plain.pak out/plain-by-file/readme.txt out/plain-by-file/LARGEST.BIN
       out/plain-by-file/picture.lf2 out/plain-by-file/picture.lfg -o out/plain-like.pak)
vantor(pack ${eleven} -o out/scrambled.pak)
vantor(pack ${c}/loose/FILE10.BIN ${c}/loose/FILE11.BIN -o out/refused.pak)
vantor(pack ${eleven} ${c}/loose/other/FILE10.BIN -o out/refused.pak)
vantor(pack ${eleven} ${c}/loose/other/file11.bin -o out/refused.pak)
vantor(pack ${eleven} ${c}/loose/README -o out/refused.pak)
vantor(pack ${eleven} ${c}/loose/A.BM -o out/refused.pak)
vantor(pack --plain "${c}/loose/with space.bin" -o out/refused.pak)
vantor(pack --plain ${c}/missing.bin -o out/refused.pak)
vantor(pack --plain ${c}/folder -o out/refused.pak)
vantor(pack --like ${c}/rows.lfg out/scrambled-back -o out/refused.pak)
vantor(pack --like ${c}/plain.pak out/scrambled-back -o out/refused.pak)
vantor(pack ${eleven} --key 0011 -o out/refused.pak)
vantor(pack ${eleven} --key 00112233445566778899AA --plain -o out/refused.pak)
vantor(pack --like ${c}/plain.pak --plain out/plain-by-file -o out/refused.pak)
vantor(pack ${c}/loose/FILE10.BIN)

# Replacing members: by a BMP encoded like the member, by a picture or any
# file as it is, with --nearest, and what replace refuses.
vantor(replace ${c}/game.pak COLUMNS.LFG=out/columns-edited.bmp -o out/replaced.pak)
vantor(replace ${c}/game.pak PADDED.LF2=out/nudged-padded.bmp NOTES.TXT=${c}/loose/README
       -o out/nearest.pak --nearest -q)
vantor(replace ${c}/plain.pak picture.lf2=${c}/unpadded.lf2 readme.txt=${c}/loose/A.BM
       -o out/replaced-plain.pak)
vantor(list --json out/replaced.pak)
vantor(extract out/replaced.pak COLUMNS.LFG PADDED.LF2 -o out/replaced-back)
vantor(list out/nearest.pak)
vantor(list out/replaced-plain.pak)
vantor(replace ${c}/game.pak PADDED.LF2=out/nudged-padded.bmp -o out/refused.pak)
vantor(replace ${c}/game.pak NOSUCH.TXT=${c}/loose/README -o out/refused.pak)
vantor(replace ${c}/game.pak *.LFG=out/rows.bmp -o out/refused.pak)
vantor(replace ${c}/game.pak NOTES.TXT -o out/refused.pak)
vantor(replace ${c}/game.pak NOTES.TXT=${c}/missing.txt -o out/refused.pak)
vantor(replace ${c}/game.pak COLUMNS.LFG=${c}/loose/README -o out/refused.pak)
vantor(replace ${c}/game.pak COLUMNS.LFG=out/rows.bmp -o out/refused.pak)
vantor(replace ${c}/game.pak NOTES.TXT=${c}/loose/A.BM notes.txt=${c}/loose/A.BM
       -o out/refused.pak)
vantor(replace ${c}/game.pak NOTES.TXT=${c}/loose/A.BM -o out/replaced.pak)
vantor(replace out/replaced.pak NOTES.TXT=${c}/loose/A.BM -o out/replaced.pak)
vantor(replace out/replaced.pak NOTES.TXT=${c}/loose/A.BM -o out/replaced.pak --force)

# PNG, written and read by the same library in both builds: extract and
# convert (levels, standard input and output, beside the picture), what
# info says of a PNG, encode from the origin a PNG records, and the round
# trip through replace and through encode --like and pack --like.
vantor(extract ${c}/scrambled.pak -o out/png --png)
vantor(extract ${c}/scrambled.pak -o out/png-level-9 --png --png-level 9 -j 3 -q)
vantor(extract ${c}/plain.pak --png -o out/plain-png)
vantor(extract ${c}/plain.pak picture.lfg --png -o -)
vantor(extract ${c}/game.pak --png -o out/game-png -q)
vantor(extract ${c}/game.pak -o out/game-files -q)
vantor(convert ${pictures} -o out/png-all)
vantor(convert ${c}/rows.lfg -o out/rows.png)
vantor(convert ${c}/columns.lfg --format png --png-level 0 -o out/columns-level-0.png)
vantor(convert ${c}/columns.lfg ${c}/padded.lf2 --format PNG -o out/png-folder/ -j 2)
vantor(convert out/beside/picture.lfg)
vantor(convert - -o out/from-stdin.png <${c}/padded.lf2)
vantor(convert ${c}/padded.lf2 -o -)
vantor(convert ${c}/columns-edited.lfg -o out/columns-edited.png)
vantor(convert ${c}/nudged-padded.lf2 -o out/nudged-padded.png)
vantor(convert ${c}/rows.lfg -o out/rows.png)
vantor(info out/rows.png out/game-png/COLUMNS.png out/game-png/PADDED.png out/bmp/rows.bmp)
vantor(info --json out/rows.png out/game-png/COLUMNS.png out/game-png/UNPADDED.png)
vantor(encode out/game-png/COLUMNS.png -o out/png-COLUMNS.LFG)
vantor(encode out/game-png/PADDED.png -o out/png-PADDED.LF2 --fast)
vantor(encode out/game-png/COLUMNS.png -o out/png-columns-as.lf2 --format lf2 --left 0)
vantor(encode out/game-png/COLUMNS.png -o out/png-mismatch.lf2)
vantor(encode out/game-png/ROWS.png -o out/png-rows-left.lfg --left 16 --top 0 --scan columns)
vantor(encode out/columns-edited.png --like ${c}/columns.lfg -o out/png-edited.lfg)
vantor(encode out/nudged-padded.png --like ${c}/padded.lf2 -o out/png-nudged.lf2)
vantor(encode out/nudged-padded.png --like ${c}/padded.lf2 -o out/png-nudged.lf2 --nearest)
vantor(encode ${c}/loose/README -o out/png-x.lfg)
vantor(info --json out/png-COLUMNS.LFG out/png-PADDED.LF2 out/png-columns-as.lf2
       out/png-rows-left.lfg out/png-edited.lfg out/png-nudged.lf2)
vantor(replace ${c}/game.pak COLUMNS.LFG=out/columns-edited.png PADDED.LF2=out/game-png/PADDED.png
       -o out/replaced-png.pak)
vantor(replace ${c}/game.pak ROWS.LFG=out/game-png/ROWS.png COLUMNS.LFG=out/game-png/COLUMNS.png
       PADDED.LF2=out/game-png/PADDED.png UNPADDED.LF2=out/game-png/UNPADDED.png
       -o out/replaced-unchanged.pak)
vantor(replace ${c}/game.pak PADDED.LF2=out/nudged-padded.png -o out/refused.pak)
vantor(replace ${c}/game.pak PADDED.LF2=out/nudged-padded.png -o out/nearest-png.pak --nearest)
vantor(encode out/game-png/ROWS.png --like out/game-files/ROWS.LFG -o out/game-files/ROWS.LFG
       --force)
vantor(encode out/columns-edited.png --like out/game-files/COLUMNS.LFG
       -o out/game-files/COLUMNS.LFG --force -q)
vantor(pack --like ${c}/game.pak out/game-files -o out/game-like.pak)
vantor(list --json out/replaced-png.pak)
vantor(list out/game-like.pak)
vantor(--help)

# Wildcards, which vantor.exe expands itself, for files, archives and the
# FILE of MEMBER=FILE; member patterns are extract's own on both. And paths
# beyond 260 characters: a folder nested in the work folder, for inputs and
# outputs alike (the names printed are relative, so alike in both builds).
expanded(lfgFiles *.LFG)
expanded(anyPictures *S.LF?)
expanded(gameArchive G?ME.*)
vantor_forms(NATIVE convert ${lfgFiles} --format png -o out/wild
             WINDOWS convert ${c}/*.LFG --format png -o out/wild)
vantor_forms(NATIVE info --json ${anyPictures} WINDOWS info --json ${c}/*s.lf?)
vantor_forms(NATIVE list ${gameArchive} WINDOWS list ${c}/G?ME.*)
vantor_forms(NATIVE extract ${gameArchive} *.LF2 --png -o out/wild-members
             WINDOWS extract ${c}/g?me.pak *.LF2 --png -o out/wild-members)
vantor_forms(NATIVE replace ${c}/game.pak PADDED.LF2=out/nudged-padded.png --nearest -o out/wild.pak
             WINDOWS replace ${c}/game.pak PADDED.LF2=out/nudged-*.PNG --nearest -o out/wild.pak)
vantor(extract ${c}/game.pak *.lf? -o out/wild-members-bmp --bmp)
# The bundled samples: every picture out as PNG, the loose pictures by
# wildcard, one encoded like its original, and one put back by replace.
expanded_in(sampleLfgFiles samples/members *.LFG)
vantor(extract ${s}/sample.pak --png -o out/sample-png)
vantor(extract ${s}/plain.pak --png -o out/plain-sample-png)
vantor_forms(NATIVE convert ${sampleLfgFiles} -o out/sample-lfg
             WINDOWS convert ${s}/members/*.LFG -o out/sample-lfg)
vantor(encode out/sample-png/TOWN.png --like ${s}/members/TOWN.LFG -o out/sample-TOWN.LFG)
vantor(replace ${s}/sample.pak CASTLE.LF2=out/sample-png/CASTLE.png TOWN.LFG=out/sample-png/TOWN.png
       -o out/sample-replaced.pak)
vantor(list --json out/sample-replaced.pak)
vantor(gallery ${s}/sample.pak -o out/sample-gallery -q)
vantor(gallery ${c}/game.pak -o out/game-gallery -j 1)
vantor(gallery ${c}/rows.lfg ${c}/padded.lf2 ${c}/plain.pak -o out/loose-gallery)

string(REPEAT "0123456789" 8 component)
set(long out/long-${component}/${component}/${component})
vantor(convert ${c}/rows.lfg ${c}/padded.lf2 -o ${long}/)
vantor(info ${long}/rows.png ${long}/padded.png)
vantor(extract ${c}/plain.pak --png -o ${long}/plain)
vantor(encode ${long}/rows.png -o ${long}/ROWS.LFG)
vantor(pack --plain ${long}/ROWS.LFG ${long}/padded.png -o ${long}/long.pak)
vantor(list ${long}/long.pak)
vantor(extract ${long}/long.pak -o ${long}/back --bmp)
vantor(replace ${long}/long.pak ROWS.LFG=${long}/rows.png -o ${long}/replaced.pak)

# Refusals every command shares: missing and unreadable inputs, a plug-in
# folder that is not there, and mistakes on the command line (status 2).
vantor(info ${c}/missing.lfg)
vantor(info ${c}/folder)
vantor(list ${c}/missing.pak)
vantor(list ${c}/folder)
vantor(extract ${c}/folder)
vantor(list ${c}/scrambled.pak --plugin-dir nowhere)
vantor(plugins)
vantor(--version)
vantor()
vantor(frobnicate)
vantor(-V)
vantor(--plugin-dir plugins --frob list)
vantor(extract)
vantor(extract ${c}/scrambled.pak --bogus)
vantor(list ${c}/scrambled.pak ${c}/plain.pak)
vantor(extract ${c}/scrambled.pak -j 0)
vantor(convert ${c}/rows.lfg --jobs=many)
vantor(extract ${c}/scrambled.pak --png-level 10)
vantor(convert ${c}/rows.lfg --format gif)
vantor(extract ${c}/scrambled.pak --png --bmp)
foreach(command plugins info list extract convert encode pack replace gallery)
  vantor(${command} --help)
endforeach()

# Native: one run per command.
set(index 0)
foreach(command IN LISTS nativeCommands)
  math(EXPR index "${index} + 1")
  string(REPLACE "|" ";" args "${command}")
  set(input /dev/null)
  set(inputArgs ${args})
  list(FILTER inputArgs INCLUDE REGEX "^<")
  if(inputArgs)
    list(FILTER args EXCLUDE REGEX "^<")
    string(SUBSTRING "${inputArgs}" 1 -1 input)
  endif()
  set(output results/${index}.out)
  if(command MATCHES "(^|\\|)-o\\|-(\\||$)")
    set(output stdout/${index}.bin)
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=VANTOR_PLUGIN_DIR ${NATIVE_VANTOR} ${args}
    WORKING_DIRECTORY ${WORK}/native
    INPUT_FILE ${input}
    OUTPUT_FILE ${WORK}/native/${output}
    ERROR_FILE ${WORK}/native/results/${index}.err
    RESULT_VARIABLE rc)
  file(WRITE ${WORK}/native/results/${index}.rc "${rc}\n")
endforeach()

# Windows: every command in one batch file, so Wine starts once.
string(REPLACE "/" "\\" program "Z:${WINDOWS_VANTOR}")
set(batch "@echo off\r\n")
set(index 0)
foreach(command IN LISTS windowsCommands)
  math(EXPR index "${index} + 1")
  string(REPLACE "|" ";" args "${command}")
  set(line "\"${program}\"")
  set(input "")
  foreach(arg IN LISTS args)
    if(arg MATCHES "^<(.*)")
      string(REPLACE "/" "\\" input " < ${CMAKE_MATCH_1}")
    elseif(arg MATCHES " ")
      string(APPEND line " \"${arg}\"")
    else()
      string(APPEND line " ${arg}")
    endif()
  endforeach()
  set(output results\\${index}.out)
  if(command MATCHES "(^|\\|)-o\\|-(\\||$)")
    set(output stdout\\${index}.bin)
  endif()
  string(APPEND batch "${line}${input} > ${output} 2> results\\${index}.err\r\n")
  string(APPEND batch ">results\\${index}.rc echo %ERRORLEVEL%\r\n")
endforeach()
string(APPEND batch "exit /b 0\r\n")
file(WRITE ${WORK}/windows-run.bat "${batch}")
set(ENV{WINEPREFIX} ${WINEPREFIX})
set(ENV{WINEDEBUG} -all)
set(ENV{WINEDLLOVERRIDES} "mscoree,mshtml=")
unset(ENV{VANTOR_PLUGIN_DIR})
execute_process(COMMAND ${WINE} cmd /c ..\\windows-run.bat
  WORKING_DIRECTORY ${WORK}/windows RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "wine cmd failed (${rc}): ${err}")
endif()

# Text as both builds would print it on one system: Windows line ends and
# backslashes made POSIX ones, and where each program and plug-in lies (the
# help's usage line names the program as started; the plug-ins are shared
# objects natively, DLLs beside vantor.exe on Windows) left out, and so is
# the help's line for mount, which only the Linux build has.
function(comparable variable)
  set(text "${${variable}}")
  string(REGEX REPLACE "\n +mount +[^\n]*" "" text "${text}")
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\\" "/" text "${text}")
  string(REGEX REPLACE "Usage: [^ \n]*vantor(\\.exe)? " "Usage: vantor " text "${text}")
  string(REGEX REPLACE "(^|\n)(kavrel|ostrin|umbrel)  [^\n]*\\.(so|dll)\n" "\\1\\2  PLUGIN-FILE\n"
         text "${text}")
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

# Compare.
file(GLOB_RECURSE nativeFiles RELATIVE ${WORK}/native ${WORK}/native/*)
file(GLOB_RECURSE windowsFiles RELATIVE ${WORK}/windows ${WORK}/windows/*)
list(SORT nativeFiles)
list(SORT windowsFiles)
if(NOT nativeFiles STREQUAL windowsFiles)
  set(onlyNative ${nativeFiles})
  list(REMOVE_ITEM onlyNative ${windowsFiles})
  set(onlyWindows ${windowsFiles})
  list(REMOVE_ITEM onlyWindows ${nativeFiles})
  list(SUBLIST onlyNative 0 20 onlyNative)
  list(SUBLIST onlyWindows 0 20 onlyWindows)
  message(FATAL_ERROR "different files (the first 20 of each):\n"
                      "native only: ${onlyNative}\nwindows only: ${onlyWindows}")
endif()
set(failures "")
foreach(name IN LISTS nativeFiles)
  if(name MATCHES "^results/([0-9]+)\\.")
    math(EXPR at "${CMAKE_MATCH_1} - 1")
    list(GET windowsCommands ${at} command)
    file(READ ${WORK}/native/${name} nativeText)
    file(READ ${WORK}/windows/${name} windowsText)
    comparable(nativeText)
    comparable(windowsText)
    if(NOT nativeText STREQUAL windowsText)
      list(APPEND failures
           "${name} (vantor ${command}):\n--- native\n${nativeText}--- windows\n${windowsText}")
    endif()
  else()
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files
      ${WORK}/native/${name} ${WORK}/windows/${name} RESULT_VARIABLE differ)
    if(NOT differ EQUAL 0)
      list(APPEND failures "${name}: the bytes differ")
    endif()
  endif()
endforeach()
if(failures)
  string(REPLACE ";" "\n" failures "${failures}")
  message(FATAL_ERROR "vantor.exe under Wine and the native vantor disagree:\n${failures}")
endif()
list(LENGTH nativeCommands commandCount)
list(LENGTH nativeFiles fileCount)
message(STATUS "${commandCount} commands, ${fileCount} files: identical")
