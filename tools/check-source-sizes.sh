#!/usr/bin/env bash
# Fails when a source file of src/ is longer than 500 lines or a function in one is longer than
# 100 (counted from the first line of its head to its closing brace), so that files keep one job
# and functions stay readable. It reads clang-formatted code: braces outside strings, comments
# and character literals, one statement head before each opening brace.
#   check-source-sizes.sh [TREE]   checks TREE/src (default: this repository)
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
maxFileLines=500
maxFunctionLines=100

find "$root/src" \( -name '*.h' -o -name '*.cpp' \) | sort | xargs awk \
  -v root="$root/" -v maxFile="$maxFileLines" -v maxFunction="$maxFunctionLines" '
  function report(message) { print "check-source-sizes: " message > "/dev/stderr"; failed = 1 }
  function finishFile() {
    if (file != "" && lines > maxFile) {
      report(file " has " lines " lines (at most " maxFile ")")
    }
  }
  FNR == 1 {
    finishFile()
    file = substr(FILENAME, length(root) + 1); lines = 0
    depth = 0; head = ""; headLine = 0; inComment = 0; functionDepth = -1
  }
  {
    lines = FNR
    text = $0
    # Comments, strings and character literals carry no braces that count.
    if (inComment) {
      if (index(text, "*/") == 0) next
      text = substr(text, index(text, "*/") + 2); inComment = 0
    }
    gsub(/\/\*([^*]|\*+[^*\/])*\*+\//, " ", text)
    gsub(/"([^"\\]|\\.)*"/, "\"\"", text)
    gsub(/\x27([^\x27\\]|\\.)*\x27/, "0", text)
    sub(/\/\/.*/, "", text)
    if (index(text, "/*") > 0) { text = substr(text, 1, index(text, "/*") - 1); inComment = 1 }
    if (text ~ /^[ \t]*#/) next
    for (i = 1; i <= length(text); ++i) {
      c = substr(text, i, 1)
      if (c == "{") {
        if (functionDepth < 0 && isFunctionHead(head)) {
          functionDepth = depth; functionStart = headLine; functionHead = head
        }
        ++depth; head = ""; headLine = 0
      } else if (c == "}") {
        --depth; head = ""; headLine = 0
        if (depth == functionDepth) {
          length_ = FNR - functionStart + 1
          if (length_ > maxFunction) {
            name = functionHead; sub(/\(.*/, "", name); n = split(name, words, /[ \t*&]+/)
            report(file ":" functionStart ": " words[n] " has " length_ " lines (at most " maxFunction ")")
          }
          functionDepth = -1
        }
      } else if (c == ";" || (c == ":" && head ~ /^(public|private|protected) *$/)) {
        head = ""; headLine = 0
      } else if (c !~ /[ \t]/ || head != "") {
        if (headLine == 0) headLine = FNR
        head = head c
      }
    }
    if (head != "") head = head " "
  }
  # A function body follows a head with a parameter list that is no control statement, lambda,
  # initialiser or type.
  function isFunctionHead(h) {
    if (h !~ /\)/) return 0
    if (h ~ /^(if|for|while|switch|catch|do|else|try)[ (]/ || h ~ /^(else|do|try)$/) return 0
    if (h ~ /^(namespace|class|struct|enum|union|extern)[ ]/) return 0
    if (h ~ /=/ && h !~ /operator *[=!<>]*=/ && h !~ /= *(default|delete)/) {
      before = h; sub(/\(.*/, "", before)
      if (before ~ /=/) return 0
    }
    if (h ~ /\] *(\(|mutable|->|\{)/ || h ~ /^\[/) return 0
    return 1
  }
  END { finishFile(); exit failed }'
echo "check-source-sizes: no file of src/ over $maxFileLines lines, no function over $maxFunctionLines"
