/* A C host of tmet that knows nothing but tmet/tmet.h: it evaluates the
 * bundled steel example (a round bar of 10 mm, gauge 50 mm, made with a
 * yield stress of 262 MPa, a strength of 430 MPa and a modulus of 205 GPa;
 * elongation after fracture (62 - 50) / 50 = 24 %) and checks the answers,
 * the events and the error paths; then reads the recorded curves of the
 * testing machines as they wrote them and evaluates them to the numbers
 * `tmet run` gives for the same jobs.
 *
 *     tmet_c_api_test CURVE.csv RECORDED_FOLDER
 *
 * The settings file is written into a temporary folder of its own. */
#define _POSIX_C_SOURCE 200809L
#include <math.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <tmet/tmet.h>

static int failures = 0;

#define CHECK(condition)                                                              \
  do {                                                                                \
    if (!(condition)) {                                                               \
      fprintf(stderr, "%s:%d: failed: %s (%s)\n", __FILE__, __LINE__, #condition, \
              tmet_last_error());                                                     \
      ++failures;                                                                     \
    }                                                                                 \
  } while (0)

#define CHECK_OK(call) CHECK((call) == TMET_OK)

static const char* const steel_settings =
    "{\"outputs\": [\"Fsu\", \"σsu\", \"FsL\", \"σsL\", \"Fb\", \"σb\", \"δg\", \"E\", \"δ5\"],"
    " \"specified\": [], \"total\": \"不输出\", \"elastic\": \"slope\", \"yield\": \"auto\","
    " \"load\": \"负荷\", \"deformation\": \"变形\"}";

typedef struct Curve {
  double* load;
  double* deformation;
  size_t rows;
} Curve;

/* Reads the first two columns of a CSV curve (header and "#" lines skipped). */
static Curve Read_curve(const char* path) {
  Curve curve = {NULL, NULL, 0};
  size_t capacity = 0;
  char line[512];
  int header = 1;
  FILE* file = fopen(path, "r");
  if (file == NULL) {
    fprintf(stderr, "cannot read %s\n", path);
    exit(2);
  }
  while (fgets(line, sizeof line, file) != NULL) {
    double load = 0, deformation = 0;
    if (line[0] == '#' || line[0] == '\n') continue;
    if (header) {
      header = 0;
      continue;
    }
    if (sscanf(line, "%lf,%lf", &load, &deformation) != 2) continue;
    if (curve.rows == capacity) {
      capacity = capacity ? 2 * capacity : 1024;
      curve.load = realloc(curve.load, capacity * sizeof(double));
      curve.deformation = realloc(curve.deformation, capacity * sizeof(double));
      if (curve.load == NULL || curve.deformation == NULL) exit(2);
    }
    curve.load[curve.rows] = load;
    curve.deformation[curve.rows] = deformation;
    ++curve.rows;
  }
  fclose(file);
  return curve;
}

typedef struct Events {
  int proc_name;
  int menu_data;
  int results;
  char first_method[64];
  double last_values[21];
  tmet_component* component; /* to try a call from inside a callback */
  tmet_error call_from_callback;
} Events;

static void On_proc_name(void* user, const char* const* names, size_t count) {
  Events* events = user;
  ++events->proc_name;
  if (count == 21) snprintf(events->first_method, sizeof events->first_method, "%s", names[0]);
}

static void On_menu_data(void* user, const tmet_menus* menus) {
  Events* events = user;
  (void)menus;
  ++events->menu_data;
}

static void On_results(void* user, const tmet_results_event* results) {
  Events* events = user;
  int status = 0;
  ++events->results;
  memcpy(events->last_values, results->values, sizeof events->last_values);
  if (events->component != NULL) events->call_from_callback = tmet_status(events->component, &status);
}

static tmet_value Number(double number) {
  tmet_value value = {TMET_VALUE_NUMBER, number, NULL};
  return value;
}

static tmet_value Words(const char* text) {
  tmet_value value = {TMET_VALUE_TEXT, 0, text};
  return value;
}

static void Steel_specimen(tmet_value specimen[TMET_SPECIMEN_COUNT]) {
  memset(specimen, 0, TMET_SPECIMEN_COUNT * sizeof(tmet_value));
  specimen[TMET_SPECIMEN_SHAPE] = Words("圆形");
  specimen[TMET_SPECIMEN_A] = Number(10);
  specimen[TMET_SPECIMEN_GAUGE] = Number(50);
  specimen[TMET_SPECIMEN_L0] = Number(50);
  specimen[TMET_SPECIMEN_LU] = Number(62);
}

static double Result_value(tmet_component* component, const char* symbol) {
  tmet_result result;
  if (tmet_result_by_symbol(component, symbol, &result) != TMET_OK) return NAN;
  return result.value;
}

typedef struct Foreign_call {
  tmet_component* component;
  tmet_error status_call;
  tmet_error destroy_call;
} Foreign_call;

static void* Call_from_another_thread(void* argument) {
  Foreign_call* call = argument;
  int status = 0;
  call->status_call = tmet_status(call->component, &status);
  call->destroy_call = tmet_destroy(call->component);
  return NULL;
}

static void Test_steel_example(const Curve* curve) {
  Events events;
  tmet_callbacks callbacks = {&events, On_proc_name, On_menu_data, On_results};
  tmet_component* component = NULL;
  tmet_value specimen[TMET_SPECIMEN_COUNT];
  tmet_result result;
  tmet_line line;
  const char* json = NULL;
  const char* name = NULL;
  size_t count = 0;
  int status = -1;
  double area = 0;
  int32_t row = 0;
  uint8_t channel = 0;

  memset(&events, 0, sizeof events);
  CHECK_OK(tmet_create(&callbacks, &component));
  CHECK(events.proc_name == 1);
  CHECK(strcmp(events.first_method, "拉伸试验") == 0);
  CHECK_OK(tmet_method_count(component, &count));
  CHECK(count == 6);
  CHECK_OK(tmet_method_name(component, 1, &name));
  CHECK(strcmp(name, "压缩试验") == 0);
  CHECK(tmet_method_name(component, 6, &name) == TMET_ERROR_INPUT);

  Steel_specimen(specimen);
  CHECK(tmet_evaluate(component, curve->load, curve->deformation, curve->rows, NULL, specimen) == TMET_ERROR_STATE);
  CHECK(tmet_status(component, &status) == TMET_ERROR_STATE);

  CHECK_OK(tmet_select_method(component, "tensile"));
  CHECK_OK(tmet_apply_settings(component, steel_settings));
  events.component = component;
  events.call_from_callback = TMET_OK;
  CHECK_OK(tmet_evaluate(component, curve->load, curve->deformation, curve->rows, NULL, specimen));
  CHECK(events.call_from_callback == TMET_ERROR_STATE);
  CHECK(events.results == 2); /* JgDataOk twice after a successful calculation */
  CHECK(events.menu_data >= 1);

  CHECK_OK(tmet_status(component, &status));
  CHECK(status == 0);
  CHECK(strcmp(tmet_status_meaning(status), "success: every wanted result was calculated") == 0);
  CHECK_OK(tmet_area(component, &area));
  CHECK(fabs(area - 25 * 3.14159265358979) < 1e-3);
  CHECK(fabs(Result_value(component, "σb") - 430) <= 0.5);
  CHECK(fabs(Result_value(component, "σsL") - 262) <= 0.5);
  CHECK(fabs(Result_value(component, "E") - 205) <= 1);
  CHECK(Result_value(component, "δ50") == 24);
  CHECK_OK(tmet_result_by_symbol(component, "Fb", &result));
  CHECK(strcmp(result.name, "Fb(kN)") == 0 && strcmp(result.unit, "kN") == 0 && result.computed == 1);
  CHECK((float)result.value == (float)events.last_values[4]); /* the fifth slot, as the event handed it */
  CHECK(tmet_result_by_symbol(component, "Fp", &result) == TMET_ERROR_INPUT);
  CHECK_OK(tmet_result_count(component, &count));
  CHECK(count == 9);
  CHECK_OK(tmet_message_count(component, &count));
  CHECK(count == 0);

  CHECK_OK(tmet_elastic_line(component, &line));
  CHECK(line.drawn == 1 && line.x_channel == 1 && line.y_channel == 0);
  /* The slope of the line is the load per mm of the elastic part: E·A/L0. */
  CHECK(fabs((line.y[1] - line.y[0]) / (line.x[1] - line.x[0]) / (205000.0 * area / 50) - 1) < 0.01);
  CHECK_OK(tmet_point(component, 1, &row, &channel));
  CHECK(row > 0); /* the upper yield point found, in the second slot */
  CHECK(tmet_point(component, 5, &row, &channel) == TMET_ERROR_INPUT);

  {
    /* The standards evaluation beside the method: the same steel. */
    tmet_standard_quantity quantity;
    tmet_standard_modulus modulus;
    CHECK_OK(tmet_standard_modulus_of(component, &modulus));
    CHECK(modulus.determined == 1 && fabs(modulus.E_GPa - 205) < 1 && modulus.quality_met == 1);
    CHECK_OK(tmet_standard_by_symbol(component, "ReL", &quantity));
    CHECK(quantity.determined == 1 && fabs(quantity.value - 262) < 1 && strcmp(quantity.unit, "MPa") == 0);
    CHECK_OK(tmet_standard_by_symbol(component, "Rm", &quantity));
    CHECK(fabs(quantity.value - 430) < 0.5);
    CHECK_OK(tmet_standard_json(component, &json));
    CHECK(strncmp(json, "{\"kind\":\"tension\"", 17) == 0);
    CHECK(tmet_set_standard(component, "{\"band\": [40, 10]}") == TMET_ERROR_INPUT);
    CHECK_OK(tmet_set_standard(component, "{\"report\": [\"Rm\"]}"));
    CHECK_OK(tmet_evaluate(component, curve->load, curve->deformation, curve->rows, NULL, specimen));
    CHECK_OK(tmet_standard_count(component, &count));
    CHECK(count == 1);
    CHECK_OK(tmet_standard_at(component, 0, &quantity));
    CHECK(strcmp(quantity.symbol, "Rm") == 0);
    CHECK(tmet_standard_at(component, 1, &quantity) == TMET_ERROR_INPUT);
    CHECK_OK(tmet_set_standard(component, NULL));
  }

  CHECK_OK(tmet_outcome_json(component, &json));
  CHECK(strncmp(json, "{\"job\": \"evaluate\", \"method\": \"拉伸试验\", \"status\": 0", 50) == 0);

  {
    /* The specimen values are reviewed as a job's: an English shape name is the
     * component's; with a size that is not positive the job runs, and the
     * results that need it are not calculated, their reason naming the field. */
    tmet_value round_bar[TMET_SPECIMEN_COUNT];
    memcpy(round_bar, specimen, sizeof round_bar);
    round_bar[TMET_SPECIMEN_SHAPE].text = "round";
    CHECK_OK(tmet_evaluate(component, curve->load, curve->deformation, curve->rows, NULL, round_bar));
    CHECK_OK(tmet_area(component, &area));
    CHECK(fabs(area - 25 * 3.14159265358979) < 1e-3);
    round_bar[TMET_SPECIMEN_A].number = -10;
    CHECK_OK(tmet_evaluate(component, curve->load, curve->deformation, curve->rows, NULL, round_bar));
    CHECK_OK(tmet_result_by_symbol(component, "σb", &result));
    CHECK(!result.computed && strstr(result.why, "\"specimen.a\" must be a positive number (mm), not -10") != NULL);
    CHECK_OK(tmet_result_by_symbol(component, "Fb", &result));
    CHECK(result.computed);
  }

  {
    /* One component per thread; the handle answers on its own thread only. */
    tmet_component* second = NULL;
    Foreign_call call = {component, TMET_OK, TMET_OK};
    pthread_t thread;
    CHECK(tmet_create(NULL, &second) == TMET_ERROR_STATE && second == NULL);
    CHECK(pthread_create(&thread, NULL, Call_from_another_thread, &call) == 0);
    pthread_join(thread, NULL);
    CHECK(call.status_call == TMET_ERROR_WRONG_THREAD);
    CHECK(call.destroy_call == TMET_ERROR_WRONG_THREAD);
    CHECK_OK(tmet_status(component, &status));
  }
  CHECK_OK(tmet_destroy(component));
}

/* {"KEY": [[[...]]]} with depth arrays, to be freed. */
static char* Deeply_nested(const char* key, size_t depth) {
  char* text = malloc(strlen(key) + 2 * depth + 8);
  char* end = text;
  size_t k;
  if (text == NULL) exit(2);
  end += sprintf(end, "{\"%s\": ", key);
  for (k = 0; k < depth; ++k) *end++ = '[';
  for (k = 0; k < depth; ++k) *end++ = ']';
  strcpy(end, "}");
  return text;
}

static void Test_bad_input(const Curve* curve) {
  tmet_component* component = NULL;
  double bad_load[3] = {0, 1e39, 2};
  double nan_load[3] = {0, NAN, 2};
  double deformation[3] = {0, 0.1, 0.2};
  tmet_marks marks;
  size_t count = 0;

  CHECK(tmet_create(NULL, NULL) == TMET_ERROR_INPUT);
  CHECK(tmet_status(NULL, NULL) == TMET_ERROR_INPUT);
  CHECK_OK(tmet_create(NULL, &component));
  CHECK(tmet_select_method(component, NULL) == TMET_ERROR_INPUT);
  {
    /* Only the component's names and their English aliases, exactly. */
    const char* const not_methods[] = {"nope", "Tensile", "拉伸试验 ", "", "\xBB\xBF"};
    size_t k;
    for (k = 0; k < sizeof not_methods / sizeof not_methods[0]; ++k) {
      CHECK(tmet_select_method(component, not_methods[k]) == TMET_ERROR_INPUT);
      CHECK(strstr(tmet_last_error(), "is not a method of the component: use 拉伸试验, 压缩试验") != NULL);
    }
    CHECK(strstr(tmet_last_error(), "\"method\" \"\\xBB\\xBF\" is not") != NULL);
    CHECK(tmet_evaluate(component, curve->load, curve->deformation, curve->rows, NULL, NULL) == TMET_ERROR_STATE);
  }
  CHECK_OK(tmet_select_method(component, "拉伸试验"));

  CHECK(tmet_apply_settings(component, "{\"outputs\": [\"Fb\",]}") == TMET_ERROR_INPUT);
  CHECK(strstr(tmet_last_error(), "settings: bad JSON") == tmet_last_error());
  CHECK(tmet_apply_settings(component, "{\"outputs\": [\"Fbc\"]}") == TMET_ERROR_INPUT);
  CHECK(strstr(tmet_last_error(), "\"Fbc\" is not an output of 拉伸试验") != NULL);
  CHECK(tmet_apply_settings(component, "{\"elastic\": \"steep\"}") == TMET_ERROR_INPUT);
  CHECK(strstr(tmet_last_error(), "settings.elastic") != NULL);

  {
    /* Blocks nested far deeper than any job are refused by their depth,
     * without a recursion into them. */
    char* deep = Deeply_nested("report", 100000);
    CHECK(tmet_set_standard(component, deep) == TMET_ERROR_INPUT);
    CHECK(strcmp(tmet_last_error(), "standard: bad JSON: arrays and objects nested more than 100 deep") == 0);
    free(deep);
    deep = Deeply_nested("outputs", 100000);
    CHECK(tmet_apply_settings(component, deep) == TMET_ERROR_INPUT);
    CHECK(strcmp(tmet_last_error(), "settings: bad JSON: arrays and objects nested more than 100 deep") == 0);
    free(deep);
  }
  {
    /* A specimen value of a kind the header does not define is refused,
     * naming the value, never read as the enum. */
    tmet_value odd[TMET_SPECIMEN_COUNT];
    int seven = 7;
    memset(odd, 0, sizeof odd);
    memcpy(&odd[TMET_SPECIMEN_B].kind, &seven, sizeof seven);
    CHECK(tmet_evaluate(component, curve->load, curve->deformation, curve->rows, NULL, odd) == TMET_ERROR_INPUT);
    CHECK(strstr(tmet_last_error(), "specimen: value 2 has the kind 7") == tmet_last_error());
  }

  CHECK(tmet_evaluate(component, bad_load, deformation, 3, NULL, NULL) == TMET_ERROR_INPUT);
  CHECK(strstr(tmet_last_error(), "\"load\" row 1 is beyond the 32-bit float range") != NULL);
  CHECK(tmet_evaluate(component, nan_load, deformation, 3, NULL, NULL) == TMET_ERROR_OVERFLOW);
  CHECK(strstr(tmet_last_error(), "row 1") != NULL);
  CHECK(tmet_evaluate(component, NULL, deformation, 3, NULL, NULL) == TMET_ERROR_INPUT);
  CHECK(tmet_result_count(component, &count) == TMET_ERROR_STATE); /* no answer after a failure */

  /* A mark past the end of the curve is the component's subscript fault; the
   * next evaluation works as usual. */
  memset(&marks, 0, sizeof marks);
  CHECK_OK(tmet_apply_settings(component, "{\"outputs\": [\"Fs\", \"σs\", \"Fb\"], \"yield\": \"manual\"}"));
  marks.point_rows[0] = 1000000;
  CHECK(tmet_evaluate(component, curve->load, curve->deformation, curve->rows, &marks, NULL) ==
        TMET_ERROR_SUBSCRIPT_OUT_OF_RANGE);
  CHECK(strcmp(tmet_error_name(TMET_ERROR_SUBSCRIPT_OUT_OF_RANGE), "subscript out of range") == 0);
  marks.point_rows[0] = 0;
  CHECK_OK(tmet_evaluate(component, curve->load, curve->deformation, curve->rows, &marks, NULL));
  CHECK_OK(tmet_result_count(component, &count));
  CHECK(count == 3);
  /* The bend methods have no standards evaluation. */
  CHECK_OK(tmet_select_method(component, "bend3"));
  CHECK_OK(tmet_evaluate(component, curve->load, curve->deformation, curve->rows, NULL, NULL));
  CHECK(tmet_standard_count(component, &count) == TMET_ERROR_STATE);
  CHECK_OK(tmet_destroy(component));
}

/* A recorded curve, its job's curve block and specimen, and what `tmet run`
 * answers for that job with the settings below (Fb in kN, σb in MPa). */
typedef struct Recorded_case {
  const char* file;
  const char* curve_json;
  const char* shape;
  double a, b, gauge;
  int status;
  double Fb, sigma_b;
  size_t metadata_lines;
} Recorded_case;

static const char* const recorded_settings =
    "{\"outputs\": [\"Fb\", \"σb\", \"E\"], \"specified\": [], \"total\": \"不输出\", \"elastic\": \"slope\","
    " \"yield\": \"auto\", \"load\": \"负荷\", \"deformation\": \"变形\"}";

#define BEZBORODOW "{\"load\": \"Load\", \"deformation\": \"Tensile strain (Strain 1)\"}"
#define GIBBONS "{\"load\": \"Load (kN)\", \"deformation\": \"Strain (mm/mm)\"}"
#define MATCAL "{\"load\": {\"channel\": \"engineering_stress\", \"unit\": \"ksi\"}, \"deformation\": {\"channel\": 2, \"unit\": \"-\"}}"

static const Recorded_case recorded_cases[] = {
    {"bezborodow_Al5005.csv", BEZBORODOW, "矩形", 3.0, 11.9, 50, 6, 7.143, 200.1, 11},
    {"bezborodow_St1594.csv", BEZBORODOW, "矩形", 2.9, 11.7, 50, 0, 16.864, 497, 11},
    {"gibbons_1045N_1.csv", GIBBONS, "圆形", 7.13, 0, 25.4, 6, 29.43, 737.1, 4},
    {"gibbons_1045N_2.csv", GIBBONS, "圆形", 7.08, 0, 25.4, 6, 29.67, 753.6, 4},
    {"gibbons_1045N_3.csv", GIBBONS, "圆形", 7.23, 0, 25.4, 6, 31.87, 776.3, 4},
    {"matcal_6061T6_CA-RD-01.csv", MATCAL, "圆形", 6.35, 0, 25.4, 6, 10.262, 324, 1},
    {"matcal_6061T6_CA-RD-02.csv", MATCAL, "圆形", 6.35, 0, 25.4, 6, 10.781, 340.4, 1},
    {"matcal_6061T6_CA-RD-03.csv", MATCAL, "圆形", 6.35, 0, 25.4, 6, 10.586, 334.3, 1},
    {"matcal_6061T6_CA-RD-04.csv", MATCAL, "圆形", 6.35, 0, 25.4, 6, 10.549, 333.1, 1},
};

static void Test_recorded_curves(const char* folder) {
  tmet_component* component = NULL;
  size_t k;
  CHECK_OK(tmet_create(NULL, &component));
  for (k = 0; k < sizeof recorded_cases / sizeof recorded_cases[0]; ++k) {
    const Recorded_case* c = &recorded_cases[k];
    char path[1024];
    tmet_value specimen[TMET_SPECIMEN_COUNT];
    tmet_curve* curve = NULL;
    const double* load = NULL;
    const double* deformation = NULL;
    size_t rows = 0, lines = 0;
    int status = -1;
    memset(specimen, 0, sizeof specimen);
    specimen[TMET_SPECIMEN_SHAPE] = Words(c->shape);
    specimen[TMET_SPECIMEN_A] = Number(c->a);
    specimen[TMET_SPECIMEN_B] = Number(c->b);
    specimen[TMET_SPECIMEN_GAUGE] = Number(c->gauge);
    snprintf(path, sizeof path, "%s/%s", folder, c->file);
    CHECK_OK(tmet_curve_read(path, c->curve_json, specimen, &curve));
    if (curve == NULL) continue;
    CHECK_OK(tmet_curve_samples(curve, &rows, &load, &deformation));
    CHECK_OK(tmet_curve_metadata_count(curve, &lines));
    CHECK(lines == c->metadata_lines);
    /* As `tmet run` does for each job: the method and its settings afresh. */
    CHECK_OK(tmet_select_method(component, "tensile"));
    CHECK_OK(tmet_apply_settings(component, recorded_settings));
    CHECK_OK(tmet_evaluate(component, load, deformation, rows, NULL, specimen));
    CHECK_OK(tmet_status(component, &status));
    if (status != c->status || Result_value(component, "Fb") != c->Fb || Result_value(component, "σb") != c->sigma_b) {
      fprintf(stderr, "%s: status %d, Fb %g, σb %g\n", c->file, status, Result_value(component, "Fb"),
              Result_value(component, "σb"));
      ++failures;
    }
    CHECK_OK(tmet_curve_destroy(curve));
  }
  CHECK_OK(tmet_destroy(component));
}

static void Test_curve_file(const char* steel_path, const Curve* steel, const char* folder) {
  tmet_curve* curve = NULL;
  const double* load = NULL;
  const double* deformation = NULL;
  const char* load_name = NULL;
  const char* deformation_name = NULL;
  const char* line = NULL;
  size_t rows = 0, r, lines = 0;
  char path[1024];
  int same = 1;

  /* Without a block: the first two columns, as they are. */
  CHECK_OK(tmet_curve_read(steel_path, NULL, NULL, &curve));
  CHECK_OK(tmet_curve_samples(curve, &rows, &load, &deformation));
  CHECK(rows == steel->rows);
  for (r = 0; r < rows && rows == steel->rows; ++r)
    same = same && load[r] == (double)(float)steel->load[r] && deformation[r] == (double)(float)steel->deformation[r];
  CHECK(same);
  CHECK_OK(tmet_curve_destroy(curve));

  /* A machine's export: the metadata before the names row, its units row. */
  snprintf(path, sizeof path, "%s/bezborodow_St1594.csv", folder);
  CHECK_OK(tmet_curve_read(path, "{\"load\": \"Load\", \"deformation\": 2}", NULL, &curve));
  if (curve == NULL) return;
  CHECK_OK(tmet_curve_channels(curve, &load_name, &deformation_name));
  CHECK(strcmp(load_name, "Load") == 0 && strcmp(deformation_name, "Extension") == 0);
  CHECK_OK(tmet_curve_samples(curve, &rows, &load, &deformation));
  CHECK(load[1] == (double)456.79849f && deformation[1] == (double)0.01663f);
  CHECK_OK(tmet_curve_metadata_count(curve, &lines));
  CHECK(lines == 11);
  CHECK_OK(tmet_curve_metadata(curve, 0, &line));
  CHECK(strcmp(line, "General : Specimen number (included),1") == 0);
  CHECK(tmet_curve_metadata(curve, 11, &line) == TMET_ERROR_INPUT);
  CHECK_OK(tmet_curve_destroy(curve));
  CHECK_OK(tmet_curve_destroy(NULL));

  /* Errors name the file or the block's field; no curve is handed out. */
  curve = (tmet_curve*)1;
  CHECK(tmet_curve_read("/nonexistent/curve.csv", NULL, NULL, &curve) == TMET_ERROR_INPUT);
  CHECK(curve == NULL && strstr(tmet_last_error(), "/nonexistent/curve.csv") != NULL);
  CHECK(tmet_curve_read(path, "{\"load\": {\"channel\": \"Load\", \"unit\": \"kPa\"}}", NULL, &curve) == TMET_ERROR_INPUT);
  CHECK(strstr(tmet_last_error(), "curve.load.unit") != NULL);
  CHECK(tmet_curve_read(path, "{\"load\": \"Force\"}", NULL, &curve) == TMET_ERROR_INPUT);
  CHECK(strstr(tmet_last_error(), "bezborodow_St1594.csv") != NULL && strstr(tmet_last_error(), "\"Force\"") != NULL);
  CHECK(tmet_curve_read(path, "{\"load\": \"Load\", \"deformation\": \"Tensile strain (Strain 1)\"}", NULL, &curve) ==
        TMET_ERROR_INPUT); /* strain without a gauge */
  CHECK(strstr(tmet_last_error(), "gauge") != NULL);
  CHECK(tmet_curve_read(path, "{\"file\": \"other.csv\"}", NULL, &curve) == TMET_ERROR_INPUT);
  CHECK(tmet_curve_read(path, "[1", NULL, &curve) == TMET_ERROR_INPUT);
  CHECK(strstr(tmet_last_error(), "curve: bad JSON") == tmet_last_error());
  {
    /* A block nested far deeper than any job is refused by its depth. */
    char* deep = Deeply_nested("load", 100000);
    CHECK(tmet_curve_read(path, deep, NULL, &curve) == TMET_ERROR_INPUT);
    CHECK(strcmp(tmet_last_error(), "curve: bad JSON: arrays and objects nested more than 100 deep") == 0);
    free(deep);
  }
  CHECK(tmet_curve_read(NULL, NULL, NULL, &curve) == TMET_ERROR_INPUT);
  CHECK(tmet_curve_samples(NULL, &rows, &load, &deformation) == TMET_ERROR_INPUT);
}

int main(int argc, char** argv) {
  Curve curve;
  char folder[] = "/tmp/tmet-c-api-XXXXXX";
  char settings[64];
  if (argc != 3) {
    fprintf(stderr, "usage: tmet_c_api_test CURVE.csv RECORDED_FOLDER\n");
    return 2;
  }
  curve = Read_curve(argv[1]);
  if (mkdtemp(folder) == NULL) return 2;
  CHECK_OK(tmet_set_folder(folder));
  snprintf(settings, sizeof settings, "%s", tmet_settings_file());
  CHECK(strncmp(settings, folder, strlen(folder)) == 0 && strcmp(settings + strlen(folder), "/tmet.ini") == 0);
  Test_steel_example(&curve);
  Test_bad_input(&curve);
  Test_curve_file(argv[1], &curve, argv[2]);
  Test_recorded_curves(argv[2]);
  free(curve.load);
  free(curve.deformation);
  remove(settings);
  rmdir(folder);
  if (failures == 0) printf("c_api: all checks passed\n");
  return failures == 0 ? 0 : 1;
}
