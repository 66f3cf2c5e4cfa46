! Explicit interfaces to the matrix viewer and the window library for Fortran hosts.
! Every argument is passed by reference; integers are INTEGER(2) unless the name says
! otherwise. Texts end at their first grave accent (`) or NUL: append one, e.g.
! 'Hello'//'`'. The four matrix arguments of dcview accept any type, since a host may pass
! the same storage for several of them; only the one named by kind is read or written.
! The title is read up to 12 characters (or a NUL), blank-padded. matview_view is dcview
! with an answer: 0 the viewer ran, 1 no terminal, 2 a bad argument.
module matview
  use, intrinsic :: iso_c_binding, only: c_int, c_int16_t, c_int32_t, c_float, c_double, c_char
  implicit none
  private
  public :: dcview, matview_view, wopen, wclose, wprint, wcleol, wsetcp, wcrlf, wcrx, wlfx
  public :: wgeti2, wgeti4, wgetr4, wgetr8, matview_attach_terminal, matview_detach_terminal

  interface
    subroutine dcview(matr4, matr8, mati2, mati4, nrows, ncols, kind, title) bind(C, name="dcview")
      import :: c_int16_t, c_char
      type(*), intent(inout) :: matr4(*), matr8(*), mati2(*), mati4(*)
      integer(c_int16_t), intent(in) :: nrows, ncols, kind
      character(kind=c_char), intent(in) :: title(12)
    end subroutine

    integer(c_int) function matview_view(matr4, matr8, mati2, mati4, nrows, ncols, kind, title) &
        bind(C, name="matview_view")
      import :: c_int, c_int16_t, c_char
      type(*), intent(inout) :: matr4(*), matr8(*), mati2(*), mati4(*)
      integer(c_int16_t), intent(in) :: nrows, ncols, kind
      character(kind=c_char), intent(in) :: title(12)
    end function

    subroutine wopen(wid, frame_attribute, text_attribute, top, left, rows, cols, title, &
                     frame_style, title_placement, bracket_style) bind(C, name="Wopen")
      import :: c_int16_t, c_char
      integer(c_int16_t), intent(out) :: wid
      integer(c_int16_t), intent(in) :: frame_attribute, text_attribute, top, left, rows, cols
      character(kind=c_char), intent(in) :: title(*)
      integer(c_int16_t), intent(in) :: frame_style, title_placement, bracket_style
    end subroutine

    subroutine wclose(wid) bind(C, name="Wclose")
      import :: c_int16_t
      integer(c_int16_t), intent(in) :: wid
    end subroutine

    subroutine wprint(wid, text) bind(C, name="Wprint")
      import :: c_int16_t, c_char
      integer(c_int16_t), intent(in) :: wid
      character(kind=c_char), intent(in) :: text(*)
    end subroutine

    subroutine wcleol(wid) bind(C, name="Wcleol")
      import :: c_int16_t
      integer(c_int16_t), intent(in) :: wid
    end subroutine

    subroutine wsetcp(wid, row, column) bind(C, name="Wsetcp")
      import :: c_int16_t
      integer(c_int16_t), intent(in) :: wid
      integer(c_int16_t), intent(inout) :: row, column
    end subroutine

    subroutine wcrlf(wid) bind(C, name="Wcrlf")
      import :: c_int16_t
      integer(c_int16_t), intent(in) :: wid
    end subroutine

    subroutine wcrx(wid) bind(C, name="Wcrx")
      import :: c_int16_t
      integer(c_int16_t), intent(in) :: wid
    end subroutine

    subroutine wlfx(wid) bind(C, name="Wlfx")
      import :: c_int16_t
      integer(c_int16_t), intent(in) :: wid
    end subroutine

    integer(c_int16_t) function wgeti2(wid, status) bind(C, name="WgetI2")
      import :: c_int16_t
      integer(c_int16_t), intent(in) :: wid
      integer(c_int16_t), intent(out) :: status
    end function

    integer(c_int32_t) function wgeti4(wid, status) bind(C, name="Wgeti4")
      import :: c_int16_t, c_int32_t
      integer(c_int16_t), intent(in) :: wid
      integer(c_int16_t), intent(out) :: status
    end function

    real(c_float) function wgetr4(wid, status) bind(C, name="WgetR4")
      import :: c_int16_t, c_float
      integer(c_int16_t), intent(in) :: wid
      integer(c_int16_t), intent(out) :: status
    end function

    real(c_double) function wgetr8(wid, status) bind(C, name="WGETR8")
      import :: c_int16_t, c_double
      integer(c_int16_t), intent(in) :: wid
      integer(c_int16_t), intent(out) :: status
    end function

    subroutine matview_attach_terminal() bind(C, name="matview_attach_terminal")
    end subroutine

    subroutine matview_detach_terminal() bind(C, name="matview_detach_terminal")
    end subroutine
  end interface
end module matview
