C     A Fortran 77 host of the matrix viewer: builds a REAL*8 and an INTEGER*4 matrix, shows
C     each in the viewer, and prints a few elements after each return, so that an edit made
C     in the viewer shows in the host's own output.
      PROGRAM FHOST
      INTEGER*2 NR8, NC8, NI4, NC4, KR8, KI4
      PARAMETER (NR8 = 30, NC8 = 6, KR8 = 2)
      PARAMETER (NI4 = 25, NC4 = 14, KI4 = 4)
      DOUBLE PRECISION D(NR8, NC8)
      INTEGER*4 IA(NI4, NC4)
      INTEGER*2 NROWS, NCOLS, KIND
      CHARACTER*12 TITLE
      INTEGER I, J

      DO 20 J = 1, NC8
        DO 10 I = 1, NR8
          D(I, J) = DBLE(I) * 10.0D0 ** (J - 3) + DBLE(J) / 1000.0D0
   10   CONTINUE
   20 CONTINUE
      DO 40 J = 1, NC4
        DO 30 I = 1, NI4
          IA(I, J) = I * 1000 + J
   30   CONTINUE
   40 CONTINUE

      WRITE (*, '(A)') ' Fortran host: REAL*8, 30 rows, 6 columns'
      NROWS = NR8
      NCOLS = NC8
      KIND = KR8
      TITLE = ' REAL*8 HOST'
      CALL DCVIEW(D, D, IA, IA, NROWS, NCOLS, KIND, TITLE)
      WRITE (*, '(A, 1PD15.6)') ' D(1,1) = ', D(1, 1)
      WRITE (*, '(A, 1PD15.6)') ' D(2,1) = ', D(2, 1)
      WRITE (*, '(A, 1PD15.6)') ' D(30,6) = ', D(30, 6)

      WRITE (*, '(A)') ' Fortran host: INTEGER*4, 25 rows, 14 columns'
      NROWS = NI4
      NCOLS = NC4
      KIND = KI4
      TITLE = ' INTEGER*4  '
      CALL DCVIEW(D, D, IA, IA, NROWS, NCOLS, KIND, TITLE)
      WRITE (*, '(A, I11)') ' IA(1,1) = ', IA(1, 1)
      WRITE (*, '(A, I11)') ' IA(2,1) = ', IA(2, 1)
      WRITE (*, '(A, I11)') ' IA(25,14) = ', IA(25, 14)
      WRITE (*, '(A)') ' Fortran host: done'
      END
