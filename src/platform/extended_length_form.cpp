/*
 * Turns every slash into a backslash first, so the prefix tests below need to know one spelling
 * only.
 */
#include "platform/extended_length_form.h"

#include <algorithm>

namespace tvn::platform {

std::u16string extendedLengthForm(std::u16string_view absoluteWindowsPath) {
    std::u16string path(absoluteWindowsPath);
    std::ranges::replace(path, u'/', u'\\');
    if (path.starts_with(u"\\\\?\\")) {
        return path;
    }
    // Tested after the longer prefix, which also starts with two backslashes. "\\srv\a" loses
    // those two and becomes "\\?\UNC\srv\a".
    if (path.starts_with(u"\\\\")) {
        return u"\\\\?\\UNC\\" + path.substr(2);
    }
    return u"\\\\?\\" + path;
}

}  // namespace tvn::platform
