# Bash completion for the programs of the Tidewire tool set: the functions
# and switches of twtools, the options of twsetup (with the field names of
# TW.CFG), and the options and file arguments of the others.
#
# Installed once per program name in bash-completion's completions folder;
# it needs nothing of bash-completion itself, so it can also be sourced from
# ~/.bashrc.

# Adds to COMPREPLY the words that begin with $1 (the word being completed).
# Words are offered in lower case when that word starts with a lower-case
# letter, since twtools reads its words in any case.
_tw_words() {
  local cur=$1 w
  shift
  local IFS=$'\n'
  if [[ $cur == [a-z]* ]]; then
    set -- "${@,,}"
  fi
  for w in "$@"; do
    [[ $w == "$cur"* ]] && COMPREPLY+=("$w")
  done
}

# Adds the directories and the files whose names begin with $1, each with
# the prefix $2 (a switch glued to its value, such as -T). Options before
# them: -d directories only; -x GLOB only the files that match GLOB, in any
# case. Directories end with a slash and the completion goes on in them.
_tw_files() {
  local only_dirs= match='*'
  while [[ $1 == -[dx] ]]; do
    case $1 in
      -d) only_dirs=1 ;;
      -x) match=$2 && shift ;;
    esac
    shift
  done
  local cur=$1 prefix=${2-} name
  local IFS=$'\n'
  for name in $(compgen -d -- "$cur"); do
    COMPREPLY+=("$prefix$name/")
  done
  if [[ -z $only_dirs ]]; then
    for name in $(compgen -f -- "$cur"); do
      [[ ! -d $name && ${name,,} == ${match,,} ]] && COMPREPLY+=("$prefix$name")
    done
  fi
  compopt -o nospace 2>/dev/null
  if [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} != */ ]]; then
    COMPREPLY[0]+=" "
  fi
}

_twtools() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  COMPREPLY=()
  if ((COMP_CWORD == 1)); then
    _tw_words "$cur" COMPILE DUMP NET TIC RAUSER
    [[ $cur == -* ]] && _tw_words "$cur" --help --version
    return 0
  fi
  local function=${COMP_WORDS[1]^^}
  case $function in
    COMPILE)
      _tw_words "$cur" -N1 -N2
      ;;
    DUMP)
      if ((COMP_CWORD == 2)); then
        _tw_words "$cur" -N1 -N2 -U
      elif ((COMP_CWORD == 3)) && [[ ${COMP_WORDS[2]^^} == -N[12] ]]; then
        _tw_words "$cur" L
      fi
      ;;
    NET)
      case $cur in
        -[Tt]?*) _tw_files "${cur:2}" "${cur:0:2}" ;;  # the body file
        *)
          # Switches whose value is glued on get no blank after them.
          _tw_words "$cur" -B -O -D -N -S -T -U -C -Z -Y -I -M -G -A -F -L -P -#
          if [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == -[BODNSTUIFL#] ]]; then
            compopt -o nospace 2>/dev/null
          fi
          ;;
      esac
      ;;
    TIC)
      # The second and third words choose; node patterns follow.
      ((COMP_CWORD <= 3)) || return 0
      local w seen=
      for w in "${COMP_WORDS[@]:2:COMP_CWORD-2}"; do
        case ${w^^} in
          MAINT | NOTIFY | HELP) seen+=" ${w^^}" ;;
          *) return 0 ;;  # node patterns have begun
        esac
      done
      local offer=()
      for w in MAINT NOTIFY HELP; do
        [[ $seen == *" $w"* ]] || offer+=("$w")
      done
      _tw_words "$cur" "${offer[@]}"
      ;;
    RAUSER)
      ((COMP_CWORD == 5)) && _tw_files -d "$cur"
      ;;
    *)
      ((COMP_CWORD == 2)) && _tw_words "$cur" '?'
      ;;
  esac
  return 0
}

# The field names of TW.CFG, as the twsetup being completed lists them:
# every NAME and NAME[n], and the name of every list alone.
_tw_setup_fields() {
  local program=$1 dir=$2 line
  local args=(--list)
  [[ -n $dir ]] && args=(--dir "$dir" --list)
  "$program" "${args[@]}" 2>/dev/null | while IFS= read -r line; do
    line=${line%%=*}
    printf '%s\n' "$line"
    [[ $line == *'['* ]] && printf '%s\n' "${line%%\[*}"
  done | awk '!seen[$0]++'
}

_twsetup() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=
  ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
  COMPREPLY=()
  if [[ $prev == --dir ]]; then
    _tw_files -d "$cur"
    return 0
  fi
  local i action= dir=
  for ((i = 1; i < COMP_CWORD; i++)); do
    case ${COMP_WORDS[i]} in
      --get | --set) action=${COMP_WORDS[i]} ;;
      --list | --index | --help | -h | --version) action=done ;;
      --dir) dir=${COMP_WORDS[i + 1]} ;;
    esac
  done
  if [[ $cur == -* || -z $action ]]; then
    _tw_words "$cur" --dir --list --get --set --index --help --version
    ((COMP_CWORD == 1)) && [[ $cur != -* ]] && _tw_words "$cur" /N INSTALL
    return 0
  fi
  [[ $action == done ]] && return 0
  local program=${COMP_WORDS[0]}
  [[ $program == */* ]] || program=$(type -P "$program") || return 0
  local IFS=$'\n' name
  for name in $(_tw_setup_fields "$program" "$dir"); do
    [[ ${name,,} == "${cur,,}"* ]] && COMPREPLY+=("$name")
  done
  if [[ $action == --set ]]; then
    compopt -o nospace 2>/dev/null
    for i in "${!COMPREPLY[@]}"; do
      COMPREPLY[i]+="="
    done
  fi
  return 0
}

_twuue() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  COMPREPLY=()
  if [[ $cur == -* ]]; then
    _tw_words "$cur" -L -D '-?'
    ((COMP_CWORD == 1)) && _tw_words "$cur" --help --version
    [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == -L ]] && compopt -o nospace 2>/dev/null
  else
    _tw_files "$cur"
  fi
  return 0
}

# twcrc32 FILE, twedit [FILE], and bgfax2tw and bitfx2tw FILE.FCX: one
# file (fax control files for the converters), or a long option.
_tw_one_file() {
  local cur=${COMP_WORDS[COMP_CWORD]} match='*'
  COMPREPLY=()
  ((COMP_CWORD == 1)) || return 0
  case ${1##*/} in
    bgfax2tw | bitfx2tw) match='*.fcx' ;;
  esac
  if [[ $cur == -* ]]; then
    _tw_words "$cur" --help --version
  else
    _tw_files -x "$match" "$cur"
  fi
  return 0
}

_uunames() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  COMPREPLY=()
  if ((COMP_CWORD == 1)); then
    _tw_words "$cur" 1 2
    [[ $cur == -* ]] && _tw_words "$cur" --help --version
  fi
  return 0
}

complete -F _twtools twtools
complete -F _twsetup twsetup
complete -F _twuue twuue
complete -F _tw_one_file twcrc32 twedit bgfax2tw bitfx2tw
complete -F _uunames uunames
