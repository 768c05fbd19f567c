# The game's content as installed: everything in the content folder except
# what a run or an editor may have left there (F12's screenshots, frame
# dumps, the temporary files of a write cut short, backups and hidden files).
function(hoverpad_install_content source destination)
  install(DIRECTORY ${source}/ DESTINATION ${destination}
    PATTERN "hoverpad-[0-9][0-9][0-9][0-9].png" EXCLUDE
    PATTERN "frame-[0-9][0-9][0-9][0-9][0-9][0-9].png" EXCLUDE
    PATTERN "*.tmp-??????" EXCLUDE
    PATTERN ".*" EXCLUDE
    PATTERN "*~" EXCLUDE
    PATTERN "*.swp" EXCLUDE
    PATTERN "*.bak" EXCLUDE
    PATTERN "*.orig" EXCLUDE
    PATTERN "*.rej" EXCLUDE
    PATTERN "core" EXCLUDE
    PATTERN "core.[0-9]*" EXCLUDE)
endfunction()
