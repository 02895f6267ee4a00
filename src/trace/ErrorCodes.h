#pragma once
// Result codes shared by the core, the web server and the windows. Success is
// 0 or another non-negative value; failures are these negative codes.
#include "trace/TraceSystem.h"

enum LetterloomError {
  LL_ERR_VOID = TS_RETURN_VOID,                // -15000 the operation returns no value
  LL_ERR_GENERAL = -14999,                     // the operation cannot be completed
  LL_ERR_NOT_INITIALIZED = TS_NOT_INITIALIZED, // -14998 "Object is not initialized"
  LL_ERR_INVALID_ARGUMENT = -14997,            // a required argument is missing or invalid
  LL_ERR_INVALID_TAG = -14996,                 // "Invalid tag name"
  LL_ERR_NOT_OUR_FILE = -14995,                // not a project or effect file of this program
  LL_ERR_TARGET_EXISTS = -14992,               // target file exists, replacing not allowed
  LL_ERR_EFFECT_FILE_MISSING = -14990,         // the effect file to delete does not exist
  LL_ERR_SYSTEM_EFFECT = -14988,               // a system effect may not be deleted
  LL_ERR_FOLDER_EXISTS = -14987,               // a folder of the save exists, replacing not allowed
  LL_ERR_FOLDER_MISSING = -14985,              // a folder is not set or does not exist
  LL_ERR_FOLDER_UNREADABLE = -14983,           // a folder cannot be opened
  LL_ERR_FILE_UNREADABLE = -14982,             // a file cannot be read, parsed or opened
  LL_ERR_CANNOT_DELETE = -14981,               // something cannot be deleted
  LL_ERR_CANNOT_WRITE = -14980,                // a file or folder cannot be written
  LL_ERR_EXPORT_NONE = -14979,                 // the effect "None" cannot be exported
  LL_ERR_TAG_EXISTS = -14978,                  // "Tag already exists"
  LL_ERR_UNKNOWN_EFFECT = -14977,              // "None", "User defined" or not in the library
  LL_ERR_EXPORT_USER_DEFINED = -14976,         // "User defined" cannot be exported
  LL_ERR_OLD_PROJECT = -14975,                 // saved by an old, incompatible version
  LL_ERR_USER_CANCELLED = -14974               // the user cancelled a save or an import
};

// The result of a successful AddNewTag that added a non-standard tag.
constexpr int LL_NON_STANDARD_TAG = 3;
