// UUCP grades [110]: the grade of each kind of outbound UUCP job. A grade
// keeps the case it is typed in (UUCP sorts "a" and "A" apart).
#include "setup/engine/config_screen.h"

namespace tw {
namespace {

const ConfigScreen kUucpGrades{
    "110",
    {
        {'0', "A - Email", "UUCP Grades for Emails", edit::Grade("UucpGrade[1]")},
        {'1', "B - Lists", "UUCP Grades for Local Lists", edit::Grade("UucpGrade[2]")},
        {'2', "C - News", "UUCP Grades for NewsGroups", edit::Grade("UucpGrade[3]")},
        {'3', "D - UUE", "UUCP Grades for UUEncoded files", edit::Grade("UucpGrade[4]")},
        {'4', "Return", "Return to Previous Menu", edit::Quit()},
    }};
TW_REGISTER_CONFIG_SCREEN(kUucpGrades);

}  // namespace
}  // namespace tw
