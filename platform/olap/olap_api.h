/* The OLAP client API: instance, contexts, server catalogs and outlines.
 *
 * Every call returns a 32-bit status, 0 = success; handles are 32-bit, 0 = none.
 * Text is 8-bit (UTF-8). Fixed-width fields are exactly their width: what the
 * caller sets is padded with blanks, what the library writes ends at the first
 * NUL or at the end of the field, whichever comes first.
 *
 * The calls that read an open outline may be made by several threads at once.
 * Item lists, the last message and the arrays the library hands out belong to
 * the calling thread: each thread lists, reads and fails on its own. */
#ifndef OUTLINE_DELTA_PLATFORM_OLAP_OLAP_API_H
#define OUTLINE_DELTA_PLATFORM_OLAP_OLAP_API_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t OlapStatus;
typedef uint32_t OlapHandle;

/* Statuses that callers act upon. */
enum {
  OLAP_OK = 0,
  OLAP_STATUS_CONNECTIONS_DISABLED = 1013009,
  OLAP_STATUS_REINITIALIZE = 1030006,
  OLAP_STATUS_INVALID_LOGIN = 1051005,
  OLAP_STATUS_PASSWORD_EXPIRED = 1051090,
  OLAP_STATUS_PASSWORD_CHANGE_REQUIRED = 1051093,
};

/* The library's own failures; OlapGetLastMessage says more. */
enum {
  OLAP_STATUS_UNKNOWN_SERVER = 1090001,
  OLAP_STATUS_OUTLINE_UNREADABLE = 1090002,
  OLAP_STATUS_OUTLINE_INVALID = 1090003,
  OLAP_STATUS_BAD_HANDLE = 1090004,
  OLAP_STATUS_BUFFER_TOO_SMALL = 1090005,
  OLAP_STATUS_ACCESS_DENIED = 1090006,
  OLAP_STATUS_INVALID_ARGUMENT = 1090007,
  OLAP_STATUS_NOT_FOUND = 1090008,
  OLAP_STATUS_NO_MORE_ITEMS = 1090009,
  OLAP_STATUS_UNSUPPORTED_VERSION = 1090010,
  OLAP_STATUS_CATALOG_ERROR = 1090011,
  OLAP_STATUS_WRITE_FAILED = 1090012,
  OLAP_STATUS_TOO_MANY_HANDLES = 1090013,
  OLAP_STATUS_ALREADY_EXISTS = 1090014,
  /* A catalog service could not be reached, refused its certificate check,
   * broke off or answered with something that is no answer. */
  OLAP_STATUS_CONNECTION_FAILED = 1090015,
  /* A catalog service refuses logins for the user, or from the address, for
   * a while after too many failed ones. */
  OLAP_STATUS_LOGIN_LOCKED_OUT = 1090016,
};

enum {
  OLAP_API_VERSION = 0x70000,
  OLAP_OBJECT_OUTLINE = 1,
  OLAP_ITEM_DATABASE = 7,    /* application name (120) then database name (120) */
  OLAP_ITEM_APPLICATION = 9, /* application name (120) */
  OLAP_ITEM_UDA = 23,        /* one UDA (320) */
  OLAP_APPLICATION_NAME_SIZE = 120,
  OLAP_DATABASE_NAME_SIZE = 120,
  OLAP_MEMBER_NAME_SIZE = 320,
  OLAP_ALIAS_SIZE = 320,
  OLAP_UDA_SIZE = 320,
  OLAP_COMMENT_SIZE = 1024,
  OLAP_FORMULA_SIZE = 16384,
  OLAP_PATH_SIZE = 1024,
  OLAP_STORAGE_SHARED = 3, /* the StorageOption of a shared member */
};

/* Passed to OlapInit; 3084 bytes. */
typedef struct OlapInitRecord {
  int32_t Version;
  int16_t MaxHandles;
  char LocalPath[1024];
  char MessageFile[1024];
  char HelpFile[1024];
  int16_t ClientError;
  int16_t ErrorStackSize;
  int16_t Reserved;
} OlapInitRecord;

/* Names an outline to open; 1272 bytes. */
typedef struct OlapObjectDescriptor {
  OlapHandle Context;
  int32_t ObjectType;
  char AppName[120];
  char DbName[120];
  char FileName[1024];
} OlapObjectDescriptor;

/* One member's information; 2036 bytes. Generation and the codes are those
 * of the outline file; a shared member has StorageOption OLAP_STORAGE_SHARED. */
typedef struct OlapMemberInfo {
  char MemberName[320];
  int16_t Level;
  int16_t Generation;
  int16_t Consolidation;
  int16_t TwoPass;
  int16_t Expense;
  char Reserved1[322];
  int16_t TimeBalance;
  int16_t TimeBalanceSkip;
  int16_t StorageOption;
  int16_t DimensionStorage;
  int16_t DimensionCategory;
  char Reserved2[10];
  char Comment[1024];
  char DimensionName[320];
  char Reserved3[20];
} OlapMemberInfo;

/* Instance and contexts. */
OlapStatus OlapInit(const OlapInitRecord* init, OlapHandle* instance);
OlapStatus OlapTerm(OlapHandle instance);
OlapStatus OlapGetAPIVersion(int32_t* version);
OlapStatus OlapCreateLocalContext(OlapHandle instance, const char* user, const char* password,
                                  OlapHandle* context);
/* The message of the calling thread's last failed call ("" when none
 * failed). The text stays valid until the thread's next call of the library. */
const char* OlapGetLastMessage(void);

/* Server logins. */
OlapStatus OlapLogin(OlapHandle instance, const char* server, const char* user,
                     const char* password, int16_t* access, OlapHandle* context);
OlapStatus OlapLoginSetPassword(OlapHandle instance, const char* server, const char* user,
                                const char* password, const char* newPassword, int16_t* access,
                                OlapHandle* context);
OlapStatus OlapAutoLogin(OlapHandle instance, const char* server, const char* user,
                         const char* password, const char* application, const char* database,
                         int16_t options, int16_t* access, OlapHandle* context);
OlapStatus OlapLogout(OlapHandle context);
OlapStatus OlapGetActive(OlapHandle context, char* application, int16_t applicationSize,
                         char* database, int16_t databaseSize, int16_t* access);
OlapStatus OlapSetActive(OlapHandle context, const char* application, const char* database,
                         int16_t* access);

/* Listings: each starts an item list on the context; OlapGetNextItem hands out
 * the next item into a buffer of the size its type names (see OLAP_ITEM_*). */
OlapStatus OlapListApplications(OlapHandle context, int16_t* count);
OlapStatus OlapListDatabases(OlapHandle context, const char* application, int16_t* count);
OlapStatus OlapGetNextItem(OlapHandle context, int16_t itemType, void* item);

/* Copies a database's outline (objectType 1) into localPath, replacing it. */
OlapStatus OlapGetObject(OlapHandle context, int16_t objectType, const char* application,
                         const char* database, const char* objectName, const char* localPath,
                         int16_t lock);

/* Outlines. */
OlapStatus OlapOtlOpenOutline(OlapHandle localContext, const OlapObjectDescriptor* object,
                              int16_t lock, int16_t keepTransactions, OlapHandle* outline);
OlapStatus OlapOtlCloseOutline(OlapHandle outline);
OlapStatus OlapOtlGetFirstMember(OlapHandle outline, OlapHandle* member);
OlapStatus OlapOtlGetChild(OlapHandle outline, OlapHandle member, OlapHandle* child);
OlapStatus OlapOtlGetNextSibling(OlapHandle outline, OlapHandle member, OlapHandle* sibling);
OlapStatus OlapOtlGetParent(OlapHandle outline, OlapHandle member, OlapHandle* parent);
OlapStatus OlapOtlGetNextSharedMember(OlapHandle outline, OlapHandle member, OlapHandle* shared);
OlapStatus OlapOtlGetMemberInfo(OlapHandle outline, OlapHandle member, OlapMemberInfo* info);
/* alias: a buffer of OLAP_ALIAS_SIZE bytes. */
OlapStatus OlapOtlGetMemberAlias(OlapHandle outline, OlapHandle member, const char* aliasTable,
                                 char* alias);
OlapStatus OlapOtlGetMemberFormula(OlapHandle outline, OlapHandle member, char* formula,
                                   uint32_t formulaSize);
/* Not found: status 0 and member 0. */
OlapStatus OlapOtlFindMember(OlapHandle outline, const char* name, OlapHandle* member);
OlapStatus OlapOtlFindAlias(OlapHandle outline, const char* alias, const char* aliasTable,
                            OlapHandle* member);
/* Starts an item list of the member's UDAs (type 23) on the context that
 * opened the outline. */
OlapStatus OlapOtlGetUserAttributes(OlapHandle outline, OlapHandle member, int16_t* count);
/* members: an array owned by the outline, valid until the calling thread's
 * next call of this function on the same outline or until the outline is
 * closed. */
OlapStatus OlapOtlGetAssociatedAttributes(OlapHandle outline, OlapHandle member, int16_t* count,
                                          const OlapHandle** members);

/* Beside the functions above, which are those of the client API that the
 * system is written against, one of this library's own: the number of
 * members of an open outline (shared occurrences included), for showing
 * progress. */
OlapStatus OlapOtlGetMemberCount(OlapHandle outline, uint32_t* count);

#ifdef __cplusplus
}

static_assert(sizeof(OlapInitRecord) == 3084);
static_assert(offsetof(OlapInitRecord, MaxHandles) == 4);
static_assert(offsetof(OlapInitRecord, LocalPath) == 6);
static_assert(offsetof(OlapInitRecord, MessageFile) == 1030);
static_assert(offsetof(OlapInitRecord, HelpFile) == 2054);
static_assert(offsetof(OlapInitRecord, ClientError) == 3078);
static_assert(offsetof(OlapInitRecord, ErrorStackSize) == 3080);
static_assert(offsetof(OlapInitRecord, Reserved) == 3082);

static_assert(sizeof(OlapObjectDescriptor) == 1272);
static_assert(offsetof(OlapObjectDescriptor, ObjectType) == 4);
static_assert(offsetof(OlapObjectDescriptor, AppName) == 8);
static_assert(offsetof(OlapObjectDescriptor, DbName) == 128);
static_assert(offsetof(OlapObjectDescriptor, FileName) == 248);

static_assert(sizeof(OlapMemberInfo) == 2036);
static_assert(offsetof(OlapMemberInfo, Generation) == 322);
static_assert(offsetof(OlapMemberInfo, Consolidation) == 324);
static_assert(offsetof(OlapMemberInfo, TwoPass) == 326);
static_assert(offsetof(OlapMemberInfo, Expense) == 328);
static_assert(offsetof(OlapMemberInfo, TimeBalance) == 652);
static_assert(offsetof(OlapMemberInfo, TimeBalanceSkip) == 654);
static_assert(offsetof(OlapMemberInfo, StorageOption) == 656);
static_assert(offsetof(OlapMemberInfo, DimensionStorage) == 658);
static_assert(offsetof(OlapMemberInfo, DimensionCategory) == 660);
static_assert(offsetof(OlapMemberInfo, Comment) == 672);
static_assert(offsetof(OlapMemberInfo, DimensionName) == 1696);
#endif

#endif
