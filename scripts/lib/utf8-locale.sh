# Sourced by the scripts that find windows by their titles: the titles are
# Japanese, and xdotool matches them only in a UTF-8 locale (a bare Debian
# system has none set).
case "$(locale charmap 2>/dev/null)" in
UTF-8) ;;
*)
    LC_ALL=C.UTF-8
    export LC_ALL
    ;;
esac
