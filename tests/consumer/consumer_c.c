/* A C host outside the source tree, built against an installed tmet with
 * nothing but <tmet/tmet.h> and libtmet_c: the same job as consumer.cpp (the
 * maximum force and the tensile strength of a straight curve that rises to
 * 4900 N on a 10 mm x 2 mm specimen), expecting Fb = 4.9 kN and
 * σb = 245 MPa. */
#define _POSIX_C_SOURCE 200809L
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <tmet/tmet.h>

static int Fail(const char* what) {
  fprintf(stderr, "tmet C consumer: %s: %s\n", what, tmet_last_error());
  return 1;
}

int main(void) {
  if (strcmp(tmet_version(), TMET_VERSION) != 0) {
    fprintf(stderr, "tmet C consumer: the library is %s, the header %s\n", tmet_version(), TMET_VERSION);
    return 1;
  }
  char folder[] = "/tmp/tmet-consumer-c-XXXXXX";
  if (mkdtemp(folder) == NULL || tmet_set_folder(folder) != TMET_OK) return Fail("no folder of our own");

  enum { rows = 50 };
  double load[rows], deformation[rows];
  for (int r = 0; r < rows; ++r) {
    load[r] = 100.0 * r;
    deformation[r] = 0.001 * r;
  }
  tmet_value specimen[TMET_SPECIMEN_COUNT];
  memset(specimen, 0, sizeof specimen);
  specimen[TMET_SPECIMEN_SHAPE] = (tmet_value){TMET_VALUE_TEXT, 0, "矩形"};
  specimen[TMET_SPECIMEN_A] = (tmet_value){TMET_VALUE_NUMBER, 10, NULL};
  specimen[TMET_SPECIMEN_B] = (tmet_value){TMET_VALUE_NUMBER, 2, NULL};
  specimen[TMET_SPECIMEN_GAUGE] = (tmet_value){TMET_VALUE_NUMBER, 50, NULL};

  tmet_component* component = NULL;
  tmet_result Fb, sigma_b;
  if (tmet_create(NULL, &component) != TMET_OK) return Fail("tmet_create");
  if (tmet_select_method(component, "tensile") != TMET_OK ||
      tmet_apply_settings(component, "{\"load\": \"负荷\", \"deformation\": \"变形\", \"outputs\": [\"Fb\", \"σb\"]}") != TMET_OK)
    return Fail("the tensile method could not be configured");
  if (tmet_evaluate(component, load, deformation, rows, NULL, specimen) != TMET_OK) return Fail("tmet_evaluate");
  if (tmet_result_by_symbol(component, "Fb", &Fb) != TMET_OK ||
      tmet_result_by_symbol(component, "σb", &sigma_b) != TMET_OK)
    return Fail("the results");
  printf("%s = %g, %s = %g\n", Fb.name, Fb.value, sigma_b.name, sigma_b.value);
  int ok = Fb.value == 4.9 && sigma_b.value == 245;
  tmet_destroy(component);
  char settings[sizeof folder + 16];
  snprintf(settings, sizeof settings, "%s/tmet.ini", folder);
  remove(settings);
  remove(folder);
  if (!ok) {
    fprintf(stderr, "tmet C consumer: unexpected results\n");
    return 1;
  }
  return 0;
}
