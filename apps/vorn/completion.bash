# bash completion of the vorn tool: commands, options, tables, definition keys and their values
# (projection ids, ellipsoids, datums, units, prime meridians, EPSG codes). Everything is asked of
# the tool being completed (its --help, its list command), so new commands, options and codes
# complete without a change here. Installed as bash-completion/completions/vorn.

# The options of `vorn COMMAND --help`: the names in the first column of its Options section.
_vorn_options() {
    local line term word in_options=0
    while IFS= read -r line; do
        if [[ $line == Options:* ]]; then
            in_options=1
            continue
        fi
        ((in_options)) || continue
        [[ -z $line ]] && break
        [[ $line =~ ^\ +- ]] || continue
        # The option's term ends at the first run of two blanks.
        term=${line#"${line%%[! ]*}"}
        term=${term%%  *}
        for word in ${term//,/ }; do
            word=${word%%[=[]*}
            [[ $word == -* ]] && printf '%s\n' "$word"
        done
    done < <("$1" "$2" --help 2>/dev/null)
}

# The commands of `vorn --help`.
_vorn_commands() {
    local line in_commands=0
    while IFS= read -r line; do
        if [[ $line == Commands:* ]]; then
            in_commands=1
            continue
        fi
        ((in_commands)) || continue
        [[ -z $line ]] && break
        line=${line#"${line%%[! ]*}"}
        printf '%s\n' "${line%% *}"
    done < <("$1" --help 2>/dev/null)
}

# The first column of `vorn list TABLE [TEXT]`.
_vorn_list_ids() {
    local vorn=$1
    shift
    "$vorn" list "$@" 2>/dev/null | while read -r id _; do printf '%s\n' "$id"; done
}

_vorn() {
    local line=${COMP_LINE:0:COMP_POINT}
    # The whole blank-separated word at the cursor: bash splits +vorn=utm at '=' and
    # +init=epsg:32632 at ':' as well, and the candidates must start where its word starts.
    local cur=${line##*[[:space:]]}
    local breaks=${COMP_WORDBREAKS//[^=:]/} keep=""
    [[ -n $breaks && $cur == *["$breaks"]* ]] && keep=${cur%"${cur##*["$breaks"]}"}
    local -a words
    read -r -a words <<<"${line% "$cur"}"
    local vorn=${words[0]:-vorn}
    [[ $vorn == */* && -x $vorn ]] || vorn=vorn
    local command="" i
    for ((i = 1; i < ${#words[@]}; i++)); do
        if [[ ${words[i]} != -* ]]; then
            command=${words[i]}
            break
        fi
    done
    local -a candidates=()

    if [[ -z $command ]]; then
        if [[ $cur == -* ]]; then
            candidates=(--help --version)
        else
            mapfile -t candidates < <(_vorn_commands "$vorn")
            candidates+=(help)
        fi
    elif [[ $command == help && ${#words[@]} -eq 2 ]]; then
        mapfile -t candidates < <(_vorn_commands "$vorn")
    elif [[ $command == list && $cur != -* ]]; then
        # The table; the text after crs is the user's.
        ((${#words[@]} == 2)) || return 0
        candidates=(projections ellipsoids datums units meridians crs)
    elif [[ $cur == +* ]]; then
        local key=${cur%%=*} value=""
        [[ $cur == *=* ]] && value=${cur#*=}
        case $key in
            +vorn) mapfile -t candidates < <(_vorn_list_ids "$vorn" projections) ;;
            +ellps) mapfile -t candidates < <(_vorn_list_ids "$vorn" ellipsoids) ;;
            +datum) mapfile -t candidates < <(_vorn_list_ids "$vorn" datums) ;;
            +units | +vunits) mapfile -t candidates < <(_vorn_list_ids "$vorn" units) ;;
            +pm) mapfile -t candidates < <(_vorn_list_ids "$vorn" meridians) ;;
            +init)
                if [[ $value == epsg:* ]]; then
                    mapfile -t candidates < <(_vorn_list_ids "$vorn" crs)
                    candidates=("${candidates[@]/#/epsg:}")
                else
                    candidates=(epsg:)
                fi
                ;;
        esac
        if [[ $cur == *=* ]]; then
            candidates=("${candidates[@]/#/$key=}")
        else
            candidates=(+vorn= +ellps= +datum= +units= +vunits= +pm= +init= +towgs84= +nadgrids=
                        +lon_0= +lat_0= +lat_1= +lat_2= +x_0= +y_0= +k_0= +zone= +south +axis= +no_defs)
        fi
        # A key, or +init=epsg:, is followed by its value at once.
        [[ $cur != *=* || ($key == +init && $value != epsg:*) ]] && compopt -o nospace 2>/dev/null || :
    elif [[ ${cur^^} == EPSG:* ]]; then
        # The shorthand EPSG:CODE, in the case it was begun in.
        mapfile -t candidates < <(_vorn_list_ids "$vorn" crs)
        candidates=("${candidates[@]/#/${cur:0:5}}")
    elif [[ $cur == -* ]]; then
        mapfile -t candidates < <(_vorn_options "$vorn" "$command")
    fi

    if ((${#candidates[@]} == 0)) && [[ $cur != [-+]* ]]; then
        # Operands are input files (and the values of -o, --land: files as well).
        compopt -o default 2>/dev/null || :
        COMPREPLY=()
        return 0
    fi
    local c
    COMPREPLY=()
    for c in "${candidates[@]}"; do
        [[ $c == "$cur"* ]] && COMPREPLY+=("${c#"$keep"}")
    done
    return 0
}

complete -F _vorn vorn
