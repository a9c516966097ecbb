/* Test seam of the client API: makes chosen calls fail with a chosen status,
 * so that callers' status rules can be tried. Not for production use. */
#ifndef OUTLINE_DELTA_PLATFORM_OLAP_OLAP_TEST_SEAM_H
#define OUTLINE_DELTA_PLATFORM_OLAP_OLAP_TEST_SEAM_H

#include "platform/olap/olap_api.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Every later call of the named function (for example "OlapOtlFindMember")
 * fails with status, without doing anything else. */
void OlapTestFailEveryCall(const char* function, OlapStatus status);
/* The n-th call of the named function from now on (1 = the next one) fails
 * with status; the calls before and after it behave normally. Only the calls
 * of the thread that armed the fault are counted: while it waits, the calls
 * of the function from any other thread fail with its status, so that work
 * shared between threads fails and is made again by the counting thread, in
 * the order a single thread makes its calls. */
void OlapTestFailNthCall(const char* function, int32_t n, OlapStatus status);
/* OlapGetAPIVersion reports this version from now on. */
void OlapTestReportVersion(int32_t version);
/* Back to normal behaviour: no faults, the real version. */
void OlapTestClearFaults(void);

#ifdef __cplusplus
}
#endif

#endif
