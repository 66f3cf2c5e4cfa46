! One component across an array of derived types, at a breakpoint in inspect.
module shapes
  implicit none
  type :: particle
    integer :: id
    real(8) :: x
    real(4) :: y
  end type
contains
  subroutine inspect(n)
    integer, intent(in) :: n
    if (n < 0) print *, n
  end subroutine
end module

program components
  use shapes
  implicit none
  type(particle) :: parts(5)
  integer :: k
  do k = 1, 5
    parts(k) = particle(k, 10.0d0 * k + 0.5d0, real(k, 4))
  end do
  call inspect(5)
  print '(a, 3f8.2)', 'after', parts(2)%x, parts(4)%x, parts(5)%y
end program
