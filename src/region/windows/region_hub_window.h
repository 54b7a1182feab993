#pragma once
// Br_SbQ71: the hub "Обобщенные данные по субъекту РФ", where the region's
// generalised form of a year is edited table by table, its dose reference
// shown, the form printed, and its checks with the transfer file opened.

namespace voskel {
struct Workspace;
}

namespace voskel::region {

/// Runs the hub over the region-year that the context holds (gnYearW under the
/// installation code gcCodPr, editable by glYearE); the region menu opens it.
void openRegionHub(Workspace& workspace);

}  // namespace voskel::region
