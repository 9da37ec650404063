// The first build of Vorlume: linked into its vorlume and its vorlume-record.

#include "app/BuildVariant.h"

const BuildVariant& ThisBuild() {
    return FirstBuild;
}
