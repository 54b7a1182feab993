#pragma once
// The two warnings that tell why a table screen painted figures red.

namespace voskel::tables {

/// mDos_Att: the mean doses painted red may be overstated.
void warnOfHighMeanDoses();

/// pi_Att: procedures and examinations disagree in the rows painted red.
void warnOfProceduresAgainstExaminations();

}  // namespace voskel::tables
