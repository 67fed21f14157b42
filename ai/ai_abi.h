/* The one door between the program and the AI library: a table of entries
 * that the library's single exported C function returns. Entries keep the
 * numbers the program binds them by (3 forecast, 4 decision, 7 misère check).
 * No C++ exception ever crosses this boundary: every entry returns a code and
 * the program side raises its own error from a negative one. */
#ifndef ZOLVANE_AI_ABI_H
#define ZOLVANE_AI_ABI_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define ZOLVANE_AI_ABI_VERSION 1u
#define ZOLVANE_AI_RECORD_SIZE 536u
#define ZOLVANE_AI_ENTRY_COUNT 8u
#define ZOLVANE_AI_TABLE_SYMBOL "zolvane_ai_table"

/* Entry numbers. The other slots of the entry array are null. */
enum {
  ZAI_ENTRY_FORECAST_TRICKS = 3, /* 0 forecast written into Answer, 1 none */
  ZAI_ENTRY_CHOOSE_ACTION = 4,   /* 0 answer written (or phase without a question) */
  ZAI_ENTRY_IS_MISERE_SAFE = 7   /* kept for the program's binding; answers 0 */
};

/* Result codes. Non-negative codes are answers; negative ones are failures
 * that the program turns into its fall-backs. On a failure the record is left
 * exactly as it was. */
enum {
  ZAI_OK = 0,
  ZAI_NO_FORECAST = 1,
  ZAI_NOT_ANSWERED = -1, /* a question this build of the library does not answer */
  ZAI_BAD_RECORD = -2,   /* the record failed the import checks */
  ZAI_INTERNAL_ERROR = -1000
};

typedef int32_t (*ZolvaneAiEntry)(void* record);

typedef struct ZolvaneAiTable {
  uint32_t AbiVersion; /* ZOLVANE_AI_ABI_VERSION */
  uint32_t RecordSize; /* ZOLVANE_AI_RECORD_SIZE */
  uint32_t EntryCount; /* ZOLVANE_AI_ENTRY_COUNT */
  ZolvaneAiEntry Entries[ZOLVANE_AI_ENTRY_COUNT];
  /* Fresh library state with the noise generator at the given state (the
   * library starts at 1). For tests and reproducible runs. */
  void (*Reset)(uint32_t seed);
  /* The noise generator's current state. */
  uint32_t (*RandomState)(void);
} ZolvaneAiTable;

typedef const ZolvaneAiTable* (*ZolvaneAiTableFunction)(void);

#ifdef __cplusplus
}
#endif

#endif
