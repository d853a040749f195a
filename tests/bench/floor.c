/* The floor for a whole run: a C program (no C++ runtime to load) that makes only the
 * system calls the design itself asks of a program, so whole_runs.sh can say what the
 * rest costs. It reads standard input to its end in 128-byte requests, hands each
 * record of a sample file to the system at once, and writes OUTPUT_BYTES to standard
 * output in 128-byte hand-overs, as the console does for redirected output.
 *   floor_program OUTPUT_BYTES write FILE RECORDS RECORD_SIZE   (a generator)
 *   floor_program OUTPUT_BYTES read FILE RECORDS                (hist_h*, chisq_normal)
 */
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 5) return 2;
  const long output = atol(argv[1]);
  const long records = atol(argv[4]);
  const int writing = strcmp(argv[2], "write") == 0;
  const long size = writing && argc > 5 ? atol(argv[5]) : 6;
  char buffer[128];
  unsigned char record[6] = {0x81, 0, 0, 0, 0, 0};

  while (read(0, buffer, sizeof buffer) > 0) {
  }
  int fd = writing ? open(argv[3], O_RDWR | O_CREAT | O_TRUNC, 0666) : open(argv[3], O_RDWR);
  if (fd < 0) return 1;
  if (!writing) { /* the record count: position, length, back */
    off_t at = lseek(fd, 0, SEEK_CUR);
    lseek(fd, 0, SEEK_END);
    lseek(fd, at, SEEK_SET);
  }
  for (long i = 0; i < records; ++i) {
    if ((writing ? write(fd, record, (size_t)size) : read(fd, record, 6)) < 0) return 1;
  }
  close(fd);
  memset(buffer, ' ', sizeof buffer);
  for (long left = output; left > 0; left -= (long)sizeof buffer) {
    if (write(1, buffer, left < (long)sizeof buffer ? (size_t)left : sizeof buffer) < 0) return 1;
  }
  return 0;
}
