# Checks the translation table against the code:
#   cmake -DCONTENT_DIR=<content> -DSRC_DIR=<src> -P check_translations.cmake
# Every text key that a source file names must be in the table with an English and a Vietnamese
# text, and so must the keys the screens are built around (REQUIRED_KEYS below). Each text must
# also come back from the reader exactly as written.

cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/content_common.cmake")

if(NOT CONTENT_DIR OR NOT SRC_DIR)
  message(FATAL_ERROR "usage: cmake -DCONTENT_DIR=... -DSRC_DIR=... -P check_translations.cmake")
endif()
get_filename_component(CONTENT_DIR "${CONTENT_DIR}" ABSOLUTE)
get_filename_component(SRC_DIR "${SRC_DIR}" ABSOLUTE)

set(table "${CONTENT_DIR}/Localization/Localization.csv")
cc_read_csv("${table}" loc)
cc_check_csv_shape("${table}" loc "Key")

list(FIND loc_HEADER "Key" key_col)
list(FIND loc_HEADER "EN" en_col)
list(FIND loc_HEADER "VN" vn_col)
foreach(col IN ITEMS Key EN VN)
  if(NOT col IN_LIST loc_HEADER)
    cc_error("${table}: has no column \"${col}\"")
  endif()
endforeach()
if(key_col EQUAL -1 OR en_col EQUAL -1 OR vn_col EQUAL -1)
  cc_finish("translations")
endif()

# The reader trims double quotes from both ends, drops every backslash and turns a text that
# reads as a number into that number; none of that may change a translation.
function(check_text where text)
  cc_unprotect("${text}" shown)
  if(text MATCHES "^\"" OR text MATCHES "\"$")
    cc_error("${where}: \"${shown}\" starts or ends with a double quote, which the reader drops")
  endif()
  if(text MATCHES "\\\\")
    cc_error("${where}: \"${shown}\" holds a backslash, which the reader drops")
  endif()
  if(text MATCHES "^[+-]?[0-9]+([.][0-9]*)?$" OR text MATCHES "^[+-]?[.][0-9]+$")
    cc_error("${where}: \"${shown}\" reads as a number and would come back in the number's own form")
  endif()
  if(text MATCHES "^[ \t]" OR text MATCHES "[ \t]$")
    cc_error("${where}: \"${shown}\" has spaces at an end")
  endif()
endfunction()

set(SAME_IN_BOTH OK Menu Lv English "Tiếng Việt")
set(keys "")
foreach(r IN LISTS loc_ROWS)
  set(fields "${loc_FIELDS_${r}}")
  set(where "${table}:${loc_LINE_${r}}")
  list(LENGTH fields nf)
  list(GET fields ${key_col} key)
  if(NOT key MATCHES "^[A-Za-z][A-Za-z0-9_]*$")
    cc_unprotect("${key}" shown)
    cc_error("${where}: key \"${shown}\" is not a plain identifier")
  endif()
  list(APPEND keys "${key}")
  set(en "")
  set(vn "")
  if(en_col LESS nf)
    list(GET fields ${en_col} en)
  endif()
  if(vn_col LESS nf)
    list(GET fields ${vn_col} vn)
  endif()
  if(en STREQUAL "")
    cc_error("${where}: ${key} has no English text")
  else()
    check_text("${where}: ${key} EN" "${en}")
  endif()
  if(vn STREQUAL "")
    cc_error("${where}: ${key} has no Vietnamese text")
  else()
    check_text("${where}: ${key} VN" "${vn}")
  endif()
  # A Vietnamese text equal to the English one is an untranslated row, but for the few words
  # Vietnamese players use as they are and the languages' names, each written in its own.
  if(NOT en STREQUAL "" AND en STREQUAL vn AND NOT en IN_LIST SAME_IN_BOTH)
    cc_error("${where}: ${key} is not translated (the Vietnamese text is the English one)")
  endif()
  # Both languages fill the same arguments; a lost {1} shows the wrong number or none.
  string(REGEX MATCHALL "{[0-9]+}" en_args "${en}")
  string(REGEX MATCHALL "{[0-9]+}" vn_args "${vn}")
  list(REMOVE_DUPLICATES en_args)
  list(REMOVE_DUPLICATES vn_args)
  list(SORT en_args)
  list(SORT vn_args)
  if(NOT "${en_args}" STREQUAL "${vn_args}")
    string(JOIN " " en_args ${en_args})
    string(JOIN " " vn_args ${vn_args})
    cc_error("${where}: ${key} has the arguments \"${en_args}\" in English but \"${vn_args}\" in Vietnamese")
  endif()
endforeach()

# A key is there when the table has it, or, for a name the code completes with a number
# ("Guide_Tuto" + page), when the table has that name followed by digits.
function(key_present name out)
  if(name IN_LIST keys)
    set(${out} TRUE PARENT_SCOPE)
    return()
  endif()
  foreach(k IN LISTS keys)
    string(LENGTH "${name}" len)
    string(SUBSTRING "${k}" 0 ${len} head)
    if(head STREQUAL name)
      string(SUBSTRING "${k}" ${len} -1 tail)
      if(tail MATCHES "^[0-9]+$")
        set(${out} TRUE PARENT_SCOPE)
        return()
      endif()
    endif()
  endforeach()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

# Keys the screens and services are built around, whether or not their code exists yet.
set(REQUIRED_KEYS
  Btn_close Gameplay_move Gameplay_score Gameplay_time How_to_play Profile_GetLevel User_Level
  TEXT_ADDITIONAL_MOVES_NOT_SHOWN TEXT_DEAL_ANOTHER TEXT_FILL_ALL_EMPTY_CARD TEXT_MOVE_CARD_OF
  TEXT_MOVE_CARD_TO_EMPTY_STACK TEXT_NO_ADS_TO_VIEW TEXT_PLAY_DAILY_CHALLENGE TEXT_STAGE
  TEXT_NO_MORE_MOVE TEXT_UNDO_RESTRCITED
  TEXT_WATCH_ADS_TO_RECEIVE_COIN_0 TEXT_WATCH_ADS_TO_RECEIVE_COIN_1
  Daily_Play Daily_Redeal Daily_Solved Daily_Unsolved
  Popup_default_key Popup_Number_of_suit_title Popup_Number_of_suit_text Popup_Number_of_suit_choice
  Popup_QuitGame_title Popup_QuitGame_key Popup_QuitGame_no_text Popup_QuitGame_yes_text
  Popup_Update_TitleUpdate Popup_Update_ContentUpdate Popup_Update_ContentRequestUpdate
  Popup_LeaderBoard_NoInternet_Title Popup_LeaderBoard_NoInternet_Text Popup_LeaderBoard_NoInternet_Yes
  Popup_LeaderBoard_Login_Title Popup_LeaderBoard_Login_text_GG Popup_LeaderBoard_Login_No
  Popup_LeaderBoard_Login_Yes Popup_Login_fail_title Popup_Login_fail_text Popup_Login_fail_yes_text
  Popup_Login_repeated_title Popup_Login_repeated_text Popup_Login_repeated_text1
  Popup_Login_repeated_yes_text)
foreach(m RANGE 1 12)
  list(APPEND REQUIRED_KEYS Daily_month_short_${m})
endforeach()

# The how-to-play pages name their texts; page i shows "Guide_Tuto" + i.
set(pages "${CONTENT_DIR}/HowToPlay/HowToPlay.json")
if(EXISTS "${pages}")
  cc_read_json("${pages}" json)
  if(json)
    string(JSON n ERROR_VARIABLE err LENGTH "${json}" pages)
    if(err OR n EQUAL 0)
      cc_error("${pages}: needs a non-empty \"pages\" array")
    else()
      math(EXPR last "${n} - 1")
      foreach(i RANGE ${last})
        string(JSON text ERROR_VARIABLE err GET "${json}" pages ${i} text)
        if(err OR NOT text STREQUAL "Guide_Tuto${i}")
          cc_error("${pages}: page ${i} must show the text Guide_Tuto${i}")
        endif()
        list(APPEND REQUIRED_KEYS Guide_Tuto${i})
      endforeach()
    endif()
  endif()
endif()

foreach(k IN LISTS REQUIRED_KEYS)
  if(NOT k IN_LIST keys)
    cc_error("${table}: the key ${k} is missing")
  endif()
endforeach()

# Names of popup types, which the code may write as text (logs, templates) but never shows.
set(NOT_TEXT_KEYS Popup_Result Popup_Setting Popup_Menu Popup_Theme Popup_DailyChallenge
  Popup_Notifcation Popup_Leaderboard Popup_HouseAd Popup_HowToPlay Popup_Profile Popup_Buy Popup_Store
  Popup_AskAds Popup_Noti Popup_StuckWithAds Popup_StuckWithMagicStick Popup_WaitAds Popup_Stage
  Popup_Result_Stage)

file(GLOB_RECURSE sources "${SRC_DIR}/*.h" "${SRC_DIR}/*.hpp" "${SRC_DIR}/*.cpp" "${SRC_DIR}/*.cc")
set(used 0)
foreach(src IN LISTS sources)
  file(READ "${src}" code)
  cc_protect("${code}" code)
  string(REGEX MATCHALL
    "\"(TEXT_|Popup_|Btn_|Gameplay_|Daily_|Guide_|How_to_|Profile_|User_|Notification_)[A-Za-z0-9_]*\""
    found "${code}")
  list(REMOVE_DUPLICATES found)
  foreach(lit IN LISTS found)
    string(REGEX REPLACE "^\"(.*)\"$" "\\1" name "${lit}")
    if(name IN_LIST NOT_TEXT_KEYS)
      continue()
    endif()
    math(EXPR used "${used} + 1")
    key_present("${name}" ok)
    if(NOT ok)
      file(RELATIVE_PATH rel "${SRC_DIR}" "${src}")
      cc_error("${rel}: uses the text key ${name}, which ${table} does not have")
    endif()
  endforeach()
endforeach()
list(LENGTH keys nkeys)
message(STATUS "${nkeys} keys in the table, ${used} key names in the code")
cc_finish("translations")
