/* The C interface of tmet, the test-method component: for testing-machine
 * programs written in C, C#, LabVIEW, Delphi or any language that calls C.
 *
 * Plain C (C99), opaque handles, no exceptions. Every call returns a
 * tmet_error; when it is not TMET_OK, tmet_last_error() gives the reason as a
 * UTF-8 text. Texts passed in and out are UTF-8.
 *
 * Threads: the component keeps its state per thread. A component handle
 * belongs to the thread that created it; a call on it from any other thread
 * does nothing and returns TMET_ERROR_WRONG_THREAD. A thread holds at most
 * one live handle (a second tmet_create on the same thread returns
 * TMET_ERROR_STATE), so that two handles never share one state. Handles of
 * different threads are independent and may be used at the same time; they
 * share the settings file tmet.ini (saved whole and one thread at a time).
 * Destroy a handle on its thread before the thread ends.
 *
 * Lifetime of what the component hands out: a text or a structure returned
 * by a read call stays valid until the next call that changes the handle
 * (tmet_select_method, tmet_apply_settings, tmet_evaluate) or tmet_destroy.
 * tmet_last_error() stays valid until the next failing call on the thread.
 */
#ifndef TMET_TMET_H
#define TMET_TMET_H

#include <stddef.h>
#include <stdint.h>

#include <tmet/version.h>

#if defined(TMET_C_BUILDING)
#define TMET_C_API __attribute__((visibility("default")))
#else
#define TMET_C_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The error code of every call. Codes 1 to 7 are the component's run-time
 * faults (the same kinds as the C++ Tmet_error_kind). */
typedef enum tmet_error {
  TMET_OK = 0,
  TMET_ERROR_OVERFLOW = 1,
  TMET_ERROR_DIVISION_BY_ZERO = 2,
  TMET_ERROR_SUBSCRIPT_OUT_OF_RANGE = 3,
  TMET_ERROR_TYPE_MISMATCH = 4,
  TMET_ERROR_FILE = 5,
  TMET_ERROR_OUT_OF_MEMORY = 6,
  TMET_ERROR_INTERNAL = 7,
  /* A bad argument: a null pointer, bad settings JSON, a setting the dialog
   * refuses, a curve value beyond the 32-bit float range, an index past the end. */
  TMET_ERROR_INPUT = 16,
  /* The handle belongs to another thread. */
  TMET_ERROR_WRONG_THREAD = 17,
  /* The call does not fit the handle's state: no method selected, no
   * evaluation yet, a second handle on one thread, a call from a callback. */
  TMET_ERROR_STATE = 18
} tmet_error;

typedef struct tmet_component tmet_component;

/* The reason of the last call that failed on the calling thread ("" if none). */
TMET_C_API const char* tmet_last_error(void);
/* A short English name of an error code ("overflow", "input", ...). */
TMET_C_API const char* tmet_error_name(tmet_error error);
/* The English meaning of a calculation status code ("success" below 1). */
TMET_C_API const char* tmet_status_meaning(int status);

/* The version of the loaded library ("0.1"); TMET_VERSION is the version
 * of the header a program was compiled with. */
TMET_C_API const char* tmet_version(void);

/* The folder of the settings file tmet.ini: by default the folder of
 * libtmet.so when its user may write there, else the per-user folder
 * ($XDG_CONFIG_HOME/tmet, else ~/.config/tmet, created when needed). When
 * libtmet_c is loaded, the environment variable TMET_FOLDER (when set and
 * not empty) is taken as if given here. A host or a test may point it
 * elsewhere ("" or NULL: back to the default, TMET_FOLDER no longer
 * counts). Process-wide: set it before creating components. */
TMET_C_API tmet_error tmet_set_folder(const char* folder);
/* The path of the settings file (valid until the next tmet_settings_file or
 * tmet_set_folder on the thread). */
TMET_C_API const char* tmet_settings_file(void);

/* ---- Events: raised during the calls, on the handle's thread ------------
 * A callback may read its arguments (valid during the callback only) and
 * must not call the component: such a call returns TMET_ERROR_STATE. */

/* MenuData: the host's marking menus and the axes to draw. */
typedef struct tmet_menus {
  const char* main_menu[4];
  int main_menu_enabled[4];
  const char* sub_menu[5];
  int sub_menu_enabled[5];
  uint8_t x_channel; /* deformation channel, Xy_ch(0,0) */
  uint8_t y_channel; /* load channel, Xy_ch(0,1) */
  int y_reversed;
} tmet_menus;

/* JgDataOk: the results, the points to mark and the elastic line. */
typedef struct tmet_results_event {
  const char* names[21]; /* "" for an empty slot */
  double values[21];     /* the component's 32-bit floats, widened */
  int32_t point_rows[5];
  uint8_t point_channels[5];
  double line_x[2]; /* the elastic line from (line_x[0], line_y[0]) to (line_x[1], line_y[1]) */
  double line_y[2];
  uint8_t line_channels[2]; /* x and y channel; 10 = no line */
} tmet_results_event;

typedef struct tmet_callbacks {
  void* user; /* handed to every callback */
  /* ProcName: the method list (count names, "" slots included). */
  void (*proc_name)(void* user, const char* const* names, size_t count);
  void (*menu_data)(void* user, const tmet_menus* menus);
  void (*results)(void* user, const tmet_results_event* results);
} tmet_callbacks;

/* ---- The component -------------------------------------------------------- */

/* Creates a component on the calling thread and calls Init (ProcName is
 * raised). callbacks may be NULL; they are copied. */
TMET_C_API tmet_error tmet_create(const tmet_callbacks* callbacks, tmet_component** component);
/* Destroys the component (NULL: nothing to do). */
TMET_C_API tmet_error tmet_destroy(tmet_component* component);

/* The methods ProcName listed (non-empty names, in order). */
TMET_C_API tmet_error tmet_method_count(tmet_component* component, size_t* count);
TMET_C_API tmet_error tmet_method_name(tmet_component* component, size_t index, const char** name);

/* Selects a method by its name ("拉伸试验") or alias ("tensile", "compression",
 * "bend3", "bend4", "shear", "fatigue"): Set_Proc loads its configuration
 * from the settings file, then Set_Data_Ch names the two channels of the
 * curve, 0 "负荷" (load) and 1 "变形" (deformation). */
TMET_C_API tmet_error tmet_select_method(tmet_component* component, const char* method);

/* Applies a configuration: a JSON object with the fields of a job file's
 * settings block ("load", "deformation", "outputs", "specified", "total",
 * "elastic", "yield"), set in the method's settings dialog, headless, as an
 * operator would, and saved on OK, exactly as `tmet run` does. An absent
 * field leaves the dialog's control as it shows it. */
TMET_C_API tmet_error tmet_apply_settings(tmet_component* component, const char* settings_json);

/* The operator's marks: five single points and the elastic segment. */
typedef struct tmet_marks {
  int32_t point_rows[5];
  uint8_t point_channels[5];
  int32_t segment_first_row;
  int32_t segment_last_row;
  uint8_t segment_channel;
} tmet_marks;

/* A specimen value: empty, a number or a UTF-8 text. */
typedef enum tmet_value_kind { TMET_VALUE_EMPTY = 0, TMET_VALUE_NUMBER = 1, TMET_VALUE_TEXT = 2 } tmet_value_kind;
typedef struct tmet_value {
  tmet_value_kind kind;
  double number;
  const char* text;
} tmet_value;

/* The specimen values Val1(0..8), indexes into the array of tmet_evaluate. */
enum {
  TMET_SPECIMEN_SHAPE = 0, /* "圆形" round, "矩形" rectangular, ... */
  TMET_SPECIMEN_A = 1,
  TMET_SPECIMEN_B = 2,
  TMET_SPECIMEN_GAUGE = 3,
  TMET_SPECIMEN_VAL4 = 4,
  TMET_SPECIMEN_L0 = 5,
  TMET_SPECIMEN_LU = 6,
  TMET_SPECIMEN_SPARE1 = 7,
  TMET_SPECIMEN_SPARE2 = 8,
  TMET_SPECIMEN_COUNT = 9
};

/* Evaluates a curve of `rows` samples: load in N, deformation in mm (each
 * narrowed to a 32-bit float, the component's precision). marks may be NULL
 * (all 0); specimen is NULL (all empty) or TMET_SPECIMEN_COUNT values.
 * TMET_OK means the component answered: the calculation's own status (which
 * may be a failure code) is read with tmet_status. */
TMET_C_API tmet_error tmet_evaluate(tmet_component* component, const double* load, const double* deformation,
                                    size_t rows, const tmet_marks* marks, const tmet_value* specimen);

/* ---- Curve files ----------------------------------------------------------
 * A curve file read as `tmet run` reads a job's curve: CSV, a testing
 * machine's export (metadata lines, a units row, quoted fields, UTF-8, GBK or
 * UTF-16) or a sheet of an .xlsx workbook, its load and deformation channels
 * converted to N and mm, ready for tmet_evaluate. No component is needed. */

typedef struct tmet_curve tmet_curve;

/* Reads the curve file at path. curve_json is a job file's "curve" block
 * without its "file" ({"sheet": ..., "load": ..., "deformation": ...}, each
 * channel a name, a column number from 1 or an object with "channel",
 * "unit", "gauge", "area"); NULL or "" for none. A channel it does not name
 * is the file's first column (load) or second (deformation). specimen is
 * NULL or TMET_SPECIMEN_COUNT values, as for tmet_evaluate: a strain channel
 * without its "gauge" is multiplied by the specimen's gauge (else L0), a
 * stress channel without its "area" by the specimen's cross-section. On
 * failure *curve is NULL and tmet_last_error() names the file or the
 * block's field and the problem. */
TMET_C_API tmet_error tmet_curve_read(const char* path, const char* curve_json, const tmet_value* specimen,
                                      tmet_curve** curve);
/* Frees the curve and all it handed out (NULL: nothing to do). */
TMET_C_API tmet_error tmet_curve_destroy(tmet_curve* curve);
/* The samples: loads in N and deformations in mm (the 32-bit floats the
 * component gets, widened), valid until tmet_curve_destroy. */
TMET_C_API tmet_error tmet_curve_samples(const tmet_curve* curve, size_t* rows, const double** load,
                                         const double** deformation);
/* The names of the two channels as the file gives them ("Load (kN)"). */
TMET_C_API tmet_error tmet_curve_channels(const tmet_curve* curve, const char** load_name,
                                          const char** deformation_name);
/* The test's metadata lines the file holds beside the curve, in order. */
TMET_C_API tmet_error tmet_curve_metadata_count(const tmet_curve* curve, size_t* count);
TMET_C_API tmet_error tmet_curve_metadata(const tmet_curve* curve, size_t index, const char** line);

/* ---- What the last evaluation answered ----------------------------------- */

/* The calculation's status code (below 1 success, 1 to 14 failures). */
TMET_C_API tmet_error tmet_status(tmet_component* component, int* status);
/* The cross-section area, mm². */
TMET_C_API tmet_error tmet_area(tmet_component* component, double* area);

/* The message boxes the component showed (UTF-8), in order. */
TMET_C_API tmet_error tmet_message_count(tmet_component* component, size_t* count);
TMET_C_API tmet_error tmet_message(tmet_component* component, size_t index, const char** text);

/* A result: the non-empty result names in slot order. */
typedef struct tmet_result {
  const char* name;   /* "Fb(kN)" */
  const char* symbol; /* "Fb" */
  const char* unit;   /* "kN" */
  double value;       /* the component's 32-bit float as its shortest text reads
                         (33.772, as `tmet run --json` writes it) */
  int computed;       /* 0 when the value was not computed */
  const char* why;    /* why not computed ("" when computed) */
} tmet_result;
TMET_C_API tmet_error tmet_result_count(tmet_component* component, size_t* count);
TMET_C_API tmet_error tmet_result_at(tmet_component* component, size_t index, tmet_result* result);
/* The result whose symbol or key is `symbol` ("Fb", "σp0.2"; "δ50" or "δ" for the elongation after
 * fracture, whatever its L0); TMET_ERROR_INPUT naming the keys there are if none. */
TMET_C_API tmet_error tmet_result_by_symbol(tmet_component* component, const char* symbol, tmet_result* result);

/* The five points (row and channel) of the last JgDataOk. */
TMET_C_API tmet_error tmet_point(tmet_component* component, size_t index, int32_t* row, uint8_t* channel);

typedef struct tmet_line {
  double x[2];
  double y[2];
  uint8_t x_channel; /* 10: no line */
  uint8_t y_channel;
  int drawn;
} tmet_line;
TMET_C_API tmet_error tmet_elastic_line(tmet_component* component, tmet_line* line);

/* ---- The standards evaluation beside the method ---------------------------
 * Tensile and compression evaluations are also evaluated by the standards
 * (modulus fitted over a force band with its quality figures, proof and
 * total extension strengths, yield points, strength, elongations), each
 * quantity given or refused with a reason. */

/* The "standard" block of a job file (JSON: "band", "E", "through_origin",
 * "report") for the following evaluations; NULL or "" for the defaults. */
TMET_C_API tmet_error tmet_set_standard(tmet_component* component, const char* standard_json);

/* The "standard" object of `tmet run --json` for the last evaluation;
 * TMET_ERROR_STATE when the method has none (bend, shear, fatigue). */
TMET_C_API tmet_error tmet_standard_json(tmet_component* component, const char** json);

typedef struct tmet_standard_quantity {
  const char* symbol;  /* "Rp0.2", "ReH", "Rm", "A", ... */
  const char* unit;    /* "MPa" or "%" */
  int determined;      /* 0: refused, see code and why */
  double value;
  int32_t row;         /* the row it was read at, -1 if none */
  const char* code;    /* the refusal code ("no_yield_point"), "none" when determined */
  const char* why;     /* the refusal in English, with the numbers */
} tmet_standard_quantity;

/* The quantities the evaluation reports, in order. */
TMET_C_API tmet_error tmet_standard_count(tmet_component* component, size_t* count);
TMET_C_API tmet_error tmet_standard_at(tmet_component* component, size_t index, tmet_standard_quantity* quantity);
TMET_C_API tmet_error tmet_standard_by_symbol(tmet_component* component, const char* symbol,
                                              tmet_standard_quantity* quantity);

typedef struct tmet_standard_modulus {
  int determined;
  double E_GPa;
  double R2;          /* of the fit */
  double Sm_m;        /* relative standard deviation of the slope */
  int quality_met;    /* R2 and Sm_m within their limits */
  int32_t first_row;  /* the rows fitted */
  int32_t last_row;
  const char* code;   /* refusal code, "none" when determined */
  const char* why;
} tmet_standard_modulus;
TMET_C_API tmet_error tmet_standard_modulus_of(tmet_component* component, tmet_standard_modulus* modulus);

/* The whole answer as the one-line JSON object of `tmet run --json`
 * ("job" is "evaluate"; "events" are those raised since the previous
 * evaluation, for the first one since tmet_create). */
TMET_C_API tmet_error tmet_outcome_json(tmet_component* component, const char** json);

#ifdef __cplusplus
}
#endif

#endif /* TMET_TMET_H */
