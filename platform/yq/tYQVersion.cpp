/*
 * Formats a version as text: 1, 2, 3, phase 3 and build 4 give "1.2.3f4".
 */
#include <qx/yq/tYQVersion.h>

#include <cstdio>

char* tYQVersion::toString(char (&text)[kTextSize]) const {
    static constexpr char kPhaseLetters[] = {'d', 'a', 'b', 'f'};
    // The phase indexes the letters directly, so it must be 0 to 3.
    std::snprintf(text, sizeof text, "%u.%u.%u%c%u", getMajor(), getMinor(), getUpdate(), kPhaseLetters[getPhase()],
                  getBuild());
    return text;
}
