# Lets Doxygen read the headers' plain // comments, so that the headers carry
# no markup of their own. Used by docs/Doxyfile as its INPUT_FILTER.
#
#   awk -f docs/doxygen-filter.awk common/String.h
#
# The rules follow how the headers are written:
# - the comment that opens a file describes the file; its indented lines are
#   a usage example;
# - a comment directly above a declaration documents it, and also the
#   overloads of the same name that follow it without a blank line or a
#   comment between ("as above" overloads), which become one member group;
#   a getter directly after its setter (setLimits, then limits) joins the
#   setter's group the same way;
# - any other comment (a section heading, a paragraph before a blank line, a
#   comment above a preprocessor line or a closing brace) stays a comment.

function is_comment(line) { return line ~ /^[ \t]*\/\/([ \t]|$)/ }
function is_blank(line) { return line ~ /^[ \t]*$/ }
function as_doc(line) { sub(/\/\//, "///", line); return line }

# Lines that cannot start a documented declaration.
function is_structure(line) {
  return line ~ /^[ \t]*#/ || line ~ /^[ \t]*}/ || line ~ /^[ \t]*(public|protected|private):/ ||
         line ~ /^[ \t]*namespace([ \t]|$)/
}

# A line that opens a body without closing it on the same line (a class, an
# inline function spread over lines) ends a member group before it.
function opens_body(line) { return line ~ /\{[ \t]*$/ }

# The name a declaration declares: what stands before its first parenthesis
# (an operator keeps its symbol), or the whole line when there is none.
function declared_name(line, name) {
  name = line
  sub(/\(.*/, "", name)
  sub(/.*[ \t*&]/, "", name)
  return name
}

# The member a name stands for: a setter's name less its "set" ("setLimits"
# and "limits" both give "limits").
function member_of(name, first) {
  if (name ~ /^set[A-Z]/) {
    name = substr(name, 4)
    first = substr(name, 1, 1)
    name = tolower(first) substr(name, 2)
  }
  return name
}

# Whether `line` goes on the declaration above it, which did not end yet.
function continues(previous) { return previous !~ /[;}][ \t]*(\/\/.*)?$/ }

function close_group() {
  if (in_group) print indent "///@}"
  in_group = 0
}

# Prints the comments gathered above `next_line`, as documentation when they
# document it. A documented declaration opens a member group, whose first
# member the comment documents (Doxygen then gives it to the whole group).
function flush_comments(next_line, doc, i) {
  doc = n_comments > 0 && !is_blank(next_line) && !is_structure(next_line) &&
        comments[1] !~ /\/\/ ----/
  if (doc && !opens_body(next_line)) {
    match(next_line, /^[ \t]*/)
    indent = substr(next_line, 1, RLENGTH)
    print indent "///@{"
    in_group = 1
    group_name = declared_name(next_line)
  }
  for (i = 1; i <= n_comments; i++) print (doc ? as_doc(comments[i]) : comments[i])
  n_comments = 0
  return doc
}

BEGIN { in_file_comment = 1; in_code = 0; n_comments = 0; in_group = 0 }

# The file's opening comment.
in_file_comment && is_comment($0) {
  if (!started_file_comment) { print "/// \\file"; started_file_comment = 1 }
  text = $0
  sub(/^\/\/ ?/, "", text)
  if (text ~ /^  /) {
    if (!in_code) { print "/// \\code"; in_code = 1 }
  } else if (in_code) {
    print "/// \\endcode"; in_code = 0
  }
  print "/// " text
  next
}
in_file_comment {
  if (in_code) print "/// \\endcode"
  in_file_comment = 0
}

is_comment($0) {
  close_group()
  comments[++n_comments] = $0
  next
}

{
  if (is_blank($0) || is_structure($0) || opens_body($0)) {
    close_group()
  } else if (n_comments == 0 && in_group && !continues(previous_line) &&
             member_of(declared_name($0)) != member_of(group_name)) {
    close_group()
  }
  flush_comments($0)
  print
  previous_line = $0
}

END {
  flush_comments("")
  close_group()
}
