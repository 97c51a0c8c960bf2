// A command-line tool that includes Qt: refused.
#include <QString>
