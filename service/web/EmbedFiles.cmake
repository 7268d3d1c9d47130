# Writes OUTPUT, a C++ source that holds each of FILES (a ;-list of paths)
# under its file name, for EmbeddedFiles.h. Run with cmake -P.
set(entries "")
set(arrays "")
set(index 0)
foreach(file ${FILES})
  get_filename_component(name ${file} NAME)
  file(READ ${file} hex HEX)
  string(LENGTH "${hex}" length)
  math(EXPR bytes "${length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," chars "${hex}")
  string(APPEND arrays "constexpr char kFile${index}[] = {${chars} 0};\n")
  string(APPEND entries "    {\"${name}\", std::string_view(kFile${index}, ${bytes})},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE ${OUTPUT}.new "// Made by EmbedFiles.cmake from the board's files; not to be edited.
#include \"service/web/EmbeddedFiles.h\"

namespace rmk40::web {
namespace {
${arrays}
constexpr EmbeddedFile kFiles[] = {
${entries}};
}  // namespace

const EmbeddedFile* FindEmbedded(std::string_view path)
{
    for (const EmbeddedFile& file : kFiles)
        if (file.path == path)
            return &file;
    return nullptr;
}

}  // namespace rmk40::web
")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
