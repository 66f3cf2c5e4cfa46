! Arrays of every kind gdb's matview command reads. Element values follow the formulas the
! tests check: a(i, j) = 100 i + j, c(i, j, k) = 100 i + 10 j + k, and so on.
module inspection
  implicit none
contains
  ! The breakpoint: an assumed-shape strided section and a reversed one.
  subroutine inspect(s, r)
    real(8), intent(inout) :: s(:, :), r(:, :)
    print '(a, 2f8.1)', 'inspect ', s(1, 1), r(1, 1)
  end subroutine

  ! Fortran 77 dummies: explicit shape with bounds from arguments, and assumed size.
  subroutine old_style(x, n, m, y)
    integer, intent(in) :: n, m
    real(8), intent(inout) :: x(n, m), y(*)
    call mark()
    print '(a, 2f9.2)', 'old ', x(n, m), y(3)
  end subroutine

  ! The breakpoint in old_style.
  subroutine mark()
    print '(a)', 'mark'
  end subroutine
end module

program arrays
  use inspection
  implicit none
  real(8), allocatable :: a(:, :)
  real(4) :: e(3, 4)
  integer(2) :: h(5)
  integer(4), target :: t(2:4, 3)
  integer(4), pointer :: tp(:, :)
  integer(4) :: c(2, 3, 4)
  real(8), allocatable :: never(:)
  complex(8) :: z(2)
  real(8), allocatable :: v(:)
  integer :: i, j, k

  allocate(a(0:9, -2:5))
  do j = -2, 5
    do i = 0, 9
      a(i, j) = 100 * i + j
    end do
  end do
  do j = 1, 4
    do i = 1, 3
      e(i, j) = real(10 * i + j) + 0.5
    end do
  end do
  do i = 1, 5
    h(i) = int(-i, 2)
  end do
  do j = 1, 3
    do i = 2, 4
      t(i, j) = 10 * i + j
    end do
  end do
  tp => t(2:4:2, :)
  do k = 1, 4
    do j = 1, 3
      do i = 1, 2
        c(i, j, k) = 100 * i + 10 * j + k
      end do
    end do
  end do
  z = (1.0d0, 2.0d0)
  allocate(v(150000))
  do i = 1, 150000
    v(i) = i
  end do
  call inspect(a(2:8:2, :), a(9:0:-3, 5:-2:-2))
  print '(a, 4f9.2)', 'after ', a(4, -2), a(9, 5), a(2, 0), a(6, 3)
  print '(a, f9.2, 2i6)', 'other ', e(2, 3), t(4, 2), c(2, 3, 4)
  call old_style(a, 10, 8, a)
  if (allocated(never)) print *, never, z
end program
