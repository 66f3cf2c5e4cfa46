! One array of each element kind gdb's matview command reads in Fortran, holding the limits
! of the kind, at a breakpoint in inspect; what edits stored is printed after it.
module kinds_inspection
  implicit none
contains
  subroutine inspect()
    print '(a)', 'inspect'
  end subroutine
end module

program types
  use kinds_inspection
  implicit none
  integer(1) :: i1(3) = [-127_1 - 1_1, -1_1, 127_1]
  integer(2) :: i2(3) = [-32767_2 - 1_2, -1_2, 32767_2]
  integer(4) :: i4(3) = [-2147483647_4 - 1_4, -1_4, 2147483647_4]
  integer(8) :: i8(2, 2)
  real(4) :: r4(3) = [huge(1.0_4), -0.0_4, tiny(1.0_4)]
  real(8) :: r8(3) = [huge(1.0_8), -0.0_8, tiny(1.0_8)]
  complex(4) :: c4(2) = [(3.0_4, -4.0_4), (-0.5_4, 0.25_4)]
  complex(8) :: c8(3) = [(1.0e300_8, -2.5_8), (0.1_8, 7.0_8), (-1.0_8, 0.5_8)]
  logical(1) :: l1(3) = [.true., .false., .true.]
  logical :: l4(2, 2) = reshape([.true., .false., .false., .true.], [2, 2])
  logical(8) :: l8(2) = [.false., .true.]
  real(16) :: q(2) = 1.0_16
  character :: text(3) = ['a', 'b', 'c']

  i8 = reshape([-huge(1_8) - 1_8, 9007199254740993_8, -9007199254740993_8, huge(1_8)], [2, 2])
  call inspect()
  print '(a, i0, 1x, i0, 1x, l1, 1x, l1, 1x, l1, 1x, 2es24.16)', 'after ', i8(2, 1), i1(2), &
      l4(2, 1), l8(1), l1(2), c8(2)
  if (q(1) < 0 .or. text(1) == 'z' .or. any(i2 == 0) .or. any(i4 == 0) .or. any(r4 == 1) .or. &
      any(r8 == 1) .or. any(c4 == 0)) stop 1
end program
